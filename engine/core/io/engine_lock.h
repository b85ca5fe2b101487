#pragma once

#include "platform/thread.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

// The lock of the engine. One instance, engine(), guards everything that scripts and hosts share:
// the code and values of every script, the counts of every counted object, whichever script made
// it or none, the timer list and the queues between threads. A thread runs engine code only while
// it holds it, and may take it again as often as it likes.
//
// The thread that takes it first, usually the host's, takes it and gives it up with plain loads
// and stores until another thread wants it; from then on each entry from outside costs one atomic
// operation. Threads that wait are served in the order of their coming, each as the lock is given
// up, and a thread that keeps it for longer than a slice is asked to give it up for a moment at its
// next call or round of a loop, so that a loop that never ends keeps nobody out for good.
class TEngineLock {
public:
    // The longest that a thread keeps the lock while others wait, unless it runs code that does not
    // look whether it has been asked to give it up: a host's callback, or a long operation.
    static constexpr int sliceMs = 1;

    constexpr TEngineLock() = default;
    TEngineLock(const TEngineLock&) = delete;
    TEngineLock& operator=(const TEngineLock&) = delete;

    static TEngineLock& engine() { return theEngine; }

    // The favourite's way in and out is here, so that a host alone with the engine pays a few
    // loads and stores for the lock; every other way is out of line.
    void lock()
    {
        tHolder& holder = tHolder::current();
        if (favourite.load(std::memory_order_relaxed) == holder.serial) [[likely]] {
            if (favouriteInside.load(std::memory_order_relaxed)) {
                ++depth;
                return;
            }
            if (tryEnterAsFavourite()) [[likely]] {
                depth = 1;
                return;
            }
        }
        lockSlowly(holder);
    }
    // False, and nothing taken, if another thread holds the lock.
    bool try_lock();
    void unlock()
    {
        if (--depth > 0)
            return;
        if (favouriteInside.load(std::memory_order_relaxed) &&
            favourite.load(std::memory_order_relaxed) == tHolder::current().serial) [[likely]] {
            leaveAsFavourite();
            return;
        }
        leave();
    }

    bool isHeldHere() const;

    // What a waiting thread passes to `askToYield`, so that the code of the thread that holds the
    // lock soon gives it up for a moment. A thread's tag is asked for once, on the thread, and has
    // to stay valid until the thread ends.
    static void* (*tagOfThread)();
    static void (*askToYield)(void* tag);
    // Gives the lock up, if another thread waits for it, and takes it back once every thread that
    // waited has had its turn. The thread holds it.
    void yieldToWaiters();

private:
    friend class TEngineUnlocked;
    struct tWaiter;

    // What tells the threads apart. A thread that ends may leave its thread-local memory to the
    // next one, but not its serial number, which a thread draws when it first competes for a lock.
    struct tHolder {
        static tHolder& current() { return here; }

        // Zero until drawn, which no favourite has.
        uint64_t serial = 0;
        // Set when the serial is drawn, and read by others under the gate of the askers.
        void* tag = nullptr;

    private:
        PLATFORM_FAST_THREAD_LOCAL static constinit thread_local tHolder here;
    };

    // What `favourite` holds before the first thread comes, and once the favour is gone for good.
    static constexpr uint64_t nobodyYet = UINT64_MAX - 1;
    static constexpr uint64_t nobody = UINT64_MAX;

    // Takes the lock with one compare-and-swap, for the holder. A thread that does so while the
    // lock favours another one takes the favour away, and fails while the favourite is inside.
    bool tryAcquire(tHolder& holder);
    // A thread that takes the favour away sets `revoking`, makes every thread pass a barrier and
    // only then looks whether the favourite is inside; the favourite says that it is inside and
    // only then looks at `revoking`. So one of the two sees the other, and they never both go on.
    // The favourite comes in without an atomic operation, unless its favour is being taken away.
    bool tryEnterAsFavourite()
    {
        favouriteInside.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!revoking.load(std::memory_order_relaxed)) [[likely]]
            return true;
        stepBackAsFavourite();
        return false;
    }
    [[gnu::cold]] void stepBackAsFavourite();
    // The favourite that has taken the lock as the others do holds it its own way instead while its
    // favour lasts.
    [[gnu::cold]] void settleAsFavourite();
    void leaveAsFavourite()
    {
        favouriteInside.store(false, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (waiting.load(std::memory_order_relaxed) > 0) [[unlikely]]
            serveNext();
    }
    void lockSlowly(tHolder& holder);
    // Counts the change of hands, and draws the thread's serial the first time.
    void enter(tHolder& holder);
    [[gnu::cold]] bool revokeFavour();
    [[gnu::cold]] void waitForTurn(tHolder& holder);
    // Gives the lock up, to the first thread that waits, if any.
    void leave();
    // Hands the lock, if it is free, to the first thread that waits. Under the gate of the waiters.
    void serveFirstIfFree();
    [[gnu::cold]] void serveNext();
    void askOwner();

    // The lock as the threads that compete for it take it: null while it is free.
    std::atomic<tHolder*> owner = nullptr;
    // The serial of the thread that the lock favours: the first to take it, as long as no other
    // thread has wanted it. It holds the lock while `favouriteInside` is set, and `owner` stays
    // null meanwhile.
    std::atomic<uint64_t> favourite = nobodyYet;
    std::atomic<tHolder*> favouriteHolder = nullptr;
    std::atomic<bool> favouriteInside = false;
    // Set, for good, by a thread that takes the favour away. The favourite looks at it after it
    // has come in, and goes out again if it is set.
    std::atomic<bool> revoking = false;
    // The threads that wait or are about to, counted before they look whether the lock is free.
    std::atomic<uint32_t> waiting = 0;
    // Counts the times that the lock has changed hands, which the favourite's own entries are not;
    // only the holder writes it.
    std::atomic<uint32_t> entries = 0;
    uint32_t depth = 0;
    // The queue of waiters, in the order of their coming, behind a gate that all locks share.
    tWaiter* first = nullptr;
    tWaiter* last = nullptr;

    static constinit TEngineLock theEngine;
};

// The engine's lock lives until the process ends, for threads that a host leaves running.
static_assert(std::is_trivially_destructible_v<TEngineLock>);

// Gives up the lock, for a wait that another thread may have to end by running engine code: a
// socket, the console, another thread's end, a debugger. It is taken back, with all of the
// thread's entries, when the scope is left. A thread that does not hold it gives up nothing.
class [[nodiscard]] TEngineUnlocked {
public:
    explicit TEngineUnlocked(TEngineLock& lock = TEngineLock::engine()) : lock(lock) { release(); }
    TEngineUnlocked(const TEngineUnlocked&) = delete;
    TEngineUnlocked& operator=(const TEngineUnlocked&) = delete;
    ~TEngineUnlocked() { regain(); }

    // Takes the lock back before the scope ends, and gives it up again by release().
    void regain();
    void release();

private:
    TEngineLock& lock;
    // The entries that the thread had made, while they are given up.
    uint32_t depth = 0;
};

// Runs `wait` without the engine's lock.
template <typename Wait>
decltype(auto) withoutEngineLock(Wait wait)
{
    const TEngineUnlocked released;
    return wait();
}

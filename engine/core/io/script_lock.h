#pragma once

#include "platform/thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// The lock of one script: its code, its values and the counts of everything that these reach. The
// thread that runs the script's code holds it, and may take it again as often as it likes. The
// thread that takes it first, usually the host's, takes it and gives it up with plain loads and
// stores until another thread wants it; from then on each entry from outside costs one atomic
// operation. Taking it again within costs nothing.
//
// A thread may hold the locks of several scripts, when the code of one calls into another. If it
// has to wait for one more, it gives up the others meanwhile and takes them all back together, so
// two threads that enter each other's scripts never wait for each other for good.
class TScriptLock {
public:
    TScriptLock() = default;
    TScriptLock(const TScriptLock&) = delete;
    TScriptLock& operator=(const TScriptLock&) = delete;

    // The favourite's way in and out is here, so that a host alone with its script pays a few
    // loads and stores for the lock; every other way is out of line.
    void lock()
    {
        tHolder& holder = tHolder::current();
        if (favourite.load(std::memory_order_relaxed) == &holder) [[likely]] {
            if (favouriteInside.load(std::memory_order_relaxed)) {
                ++depth;
                return;
            }
            if (tryEnterAsFavourite()) [[likely]] {
                enterAsFavourite(holder);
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
        tHolder& holder = tHolder::current();
        if (holder.innermost == this && favouriteInside.load(std::memory_order_relaxed) &&
            favourite.load(std::memory_order_relaxed) == &holder) [[likely]] {
            holder.innermost = std::exchange(outer, nullptr);
            leaveAsFavourite();
            return;
        }
        unlockSlowly(holder);
    }

    bool isHeldHere() const;

    // What a waiting thread passes to `askToYield`, so that the code of the thread that holds the
    // lock soon gives it up for a moment. A thread's tag is asked for once, on the thread, and has
    // to stay valid until the thread ends.
    static void* (*tagOfThread)();
    static void (*askToYield)(void* tag);
    // Gives up the thread's locks until a thread that waits for one of them has had its turn.
    static void yieldToWaiters();

private:
    friend class TScriptLocksReleased;

    // What a thread holds. Its address tells the threads apart.
    struct tHolder {
        static tHolder& current() { return here; }

        // The lock taken last, which leads to the others through their `outer`.
        TScriptLock* innermost = nullptr;
        // Set by the thread when it first takes a lock, and read by others under a lock of their
        // own. The favourite has its tag before it is favoured.
        void* tag = nullptr;

    private:
        PLATFORM_FAST_THREAD_LOCAL static constinit thread_local tHolder here;
    };

    // Takes the lock with one compare-and-swap. A thread that does so while the lock favours
    // another one takes the favour away, and fails while the favourite is inside.
    bool tryAcquire(tHolder& holder)
    {
        // Released as well, since a waiter that asks the owner to yield reads its holder.
        tHolder* none = nullptr;
        if (!owner.compare_exchange_strong(none, &holder, std::memory_order_acq_rel,
                                           std::memory_order_relaxed))
            return false;
        const tHolder* favoured = favourite.load(std::memory_order_relaxed);
        if (favoured == &holder) [[unlikely]]
            settleAsFavourite();
        return favoured == &holder || favoured == nullptr || favoured == unfavoured() ||
               revokeFavour();
    }
    // The favourite that has taken the lock as the others do, after a wait, holds it its own way
    // instead while its favour lasts. So its own way in, finding the lock given up, may take it.
    [[gnu::cold]] void settleAsFavourite();
    // Takes the lock again, or as the favourite. False if the thread has to compete for it.
    bool enterCheaply(tHolder& holder);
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
    // The favourite's entry counts no change of hands, and its tag and its favour are set already.
    void enterAsFavourite(tHolder& holder)
    {
        depth = 1;
        outer = std::exchange(holder.innermost, this);
    }
    void leaveAsFavourite()
    {
        favouriteInside.store(false, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (waiting.load(std::memory_order_relaxed) > 0) [[unlikely]]
            wakeWaiters();
    }
    void lockSlowly(tHolder& holder);
    void unlockSlowly(tHolder& holder);
    [[gnu::cold]] bool revokeFavour();
    // What `favourite` holds once the favour is gone: a holder of no thread.
    static tHolder* unfavoured();
    void enter(tHolder& holder);
    [[gnu::cold]] void waitFor(tHolder& holder);
    static void takeAll(const std::vector<TScriptLock*>& locks, tHolder& holder);

    // Gives the lock up, and wakes those that wait for it.
    void leave(tHolder& holder);
    [[gnu::cold]] void wakeWaiters();

    // Asks the owner to yield until the lock is taken.
    void lockAsking(tHolder& holder);
    void askOwner();

    // The lock itself, as the threads that compete for it take it: null while it is free.
    std::atomic<tHolder*> owner = nullptr;
    // The thread that the lock favours: the first to take it, as long as no other thread has
    // wanted it. It holds the lock while `favouriteInside` is set, and `owner` stays null. Null
    // until the first thread comes, and unfavoured() once the favour is gone for good.
    std::atomic<tHolder*> favourite = nullptr;
    std::atomic<bool> favouriteInside = false;
    // Set, for good, by a thread that takes the favour away. The favourite looks at it after it
    // has come in, and goes out again if it is set.
    std::atomic<bool> revoking = false;
    std::mutex waitLock;
    std::condition_variable left;
    std::atomic<uint32_t> waiting = 0;
    // Counts the times that the lock has changed hands, which the favourite's own entries are not;
    // only the holder writes it.
    std::atomic<uint32_t> entries = 0;
    uint32_t depth = 0;
    // The lock that the same thread took before this one, while this one is held.
    TScriptLock* outer = nullptr;
};

// Gives up every script lock that the thread holds, for a wait that another thread may have to end
// by running script code: a socket, the console, another thread's end, a debugger. They are taken
// back when the scope is left.
class [[nodiscard]] TScriptLocksReleased {
public:
    TScriptLocksReleased();
    TScriptLocksReleased(const TScriptLocksReleased&) = delete;
    TScriptLocksReleased& operator=(const TScriptLocksReleased&) = delete;
    ~TScriptLocksReleased() { regain(); }

    // Takes the locks back before the scope ends, and gives them up again by release().
    void regain() { regain(nullptr); }
    void release();

private:
    friend class TScriptLock;

    // Also acquires `wanted`, which the caller then enters.
    void regain(TScriptLock* wanted);

    struct tHeld {
        TScriptLock* lock;
        uint32_t depth;
    };

    // The outermost first.
    std::vector<tHeld> held;
    bool isReleased = false;
};

// Runs `wait` without the thread's script locks.
template <typename Wait>
decltype(auto) withoutScriptLocks(Wait wait)
{
    const TScriptLocksReleased released;
    return wait();
}

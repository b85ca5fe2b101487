#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The lock of one script: its code, its values and the counts of everything that these reach. The
// thread that runs the script's code holds it, and may take it again as often as it likes. It costs
// one uncontended mutex when a thread enters the script from outside, and nothing within.
//
// A thread may hold the locks of several scripts, when the code of one calls into another. If it
// has to wait for one more, it gives up the others meanwhile and takes them all back together, so
// two threads that enter each other's scripts never wait for each other for good.
class TScriptLock {
public:
    TScriptLock() = default;
    TScriptLock(const TScriptLock&) = delete;
    TScriptLock& operator=(const TScriptLock&) = delete;

    void lock();
    // False, and nothing taken, if another thread holds the lock.
    bool try_lock();
    void unlock();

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
    struct tHolder;

    bool tryAcquire(tHolder& holder)
    {
        tHolder* none = nullptr;
        return owner.compare_exchange_strong(none, &holder, std::memory_order_acquire,
                                             std::memory_order_relaxed);
    }
    void enter(tHolder& holder);
    [[gnu::cold]] void waitFor(tHolder& holder);
    static void takeAll(const std::vector<TScriptLock*>& locks, tHolder& holder);

    // Gives the lock up, and wakes those that wait for it.
    void leave();
    [[gnu::cold]] void wakeWaiters();

    // Asks the owner to yield until the lock is taken.
    void lockAsking(tHolder& holder);
    void askOwner();

    // The lock itself: null while it is free.
    std::atomic<tHolder*> owner = nullptr;
    std::mutex waitLock;
    std::condition_variable left;
    std::atomic<uint32_t> waiting = 0;
    // Counts the times that the lock has changed hands; only the holder writes it.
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

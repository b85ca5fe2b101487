#include "engine/core/io/script_lock.h"

#include "engine/core/immortal.h"
#include "platform/thread.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// Keeps a holder from leaving its lock, and so its thread from ending, while a waiter asks it to
// yield.
std::mutex& askingLock()
{
    static TImmortal<std::mutex> lock;
    return *lock;
}

// Set for good once a waiter finds that the system cannot make the other threads pass a barrier.
// From then on a holder leaves with a barrier of its own.
std::atomic<bool> leavesWithBarrier = false;

} // namespace

// What a thread holds. Its address tells the threads apart.
struct TScriptLock::tHolder {
    static tHolder& current()
    {
        PLATFORM_FAST_THREAD_LOCAL static constinit thread_local tHolder holder;
        return holder;
    }

    // The lock taken last, which leads to the others through their `outer`.
    TScriptLock* innermost = nullptr;
    // Set by the thread when it first takes a lock, and read by others under askingLock.
    void* tag = nullptr;
};

void (*TScriptLock::askToYield)(void* tag) = nullptr;

void* (*TScriptLock::tagOfThread)() = nullptr;

void TScriptLock::lock()
{
    tHolder& holder = tHolder::current();
    if (owner.load(std::memory_order_relaxed) == &holder) {
        ++depth;
        return;
    }
    if (!tryAcquire(holder)) [[unlikely]]
        waitFor(holder);
    enter(holder);
}

bool TScriptLock::try_lock()
{
    tHolder& holder = tHolder::current();
    if (owner.load(std::memory_order_relaxed) == &holder) {
        ++depth;
        return true;
    }
    if (!tryAcquire(holder))
        return false;
    enter(holder);
    return true;
}

void TScriptLock::unlock()
{
    if (--depth > 0)
        return;
    tHolder& holder = *owner.load(std::memory_order_relaxed);
    // Locks are given up in the opposite order to their taking, but a thread that took one back
    // after a wait may hold it inside one that it took after it.
    if (holder.innermost == this) {
        holder.innermost = outer;
    } else {
        TScriptLock* inner = holder.innermost;
        while (inner->outer != this)
            inner = inner->outer;
        inner->outer = outer;
    }
    outer = nullptr;
    leave();
}

// A waiter counts itself, makes every thread pass a barrier and only then tries, so a holder that
// leaves either sees the count or has left before the waiter tries. Without the barrier a holder
// and a waiter could each miss the other, which would cost the waiter one round of its wait.
void TScriptLock::leave()
{
    if (leavesWithBarrier.load(std::memory_order_relaxed)) [[unlikely]] {
        owner.store(nullptr);
        if (waiting.load() > 0)
            wakeWaiters();
        return;
    }
    owner.store(nullptr, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (waiting.load(std::memory_order_relaxed) > 0) [[unlikely]]
        wakeWaiters();
}

// A holder that sees a waiter does not leave before the waiter is done with it.
void TScriptLock::wakeWaiters()
{
    {
        const std::lock_guard asking(askingLock());
    }
    const std::lock_guard gate(waitLock);
    left.notify_all();
}

bool TScriptLock::isHeldHere() const
{
    return owner.load(std::memory_order_relaxed) == &tHolder::current();
}

void TScriptLock::enter(tHolder& holder)
{
    if (!holder.tag && tagOfThread) [[unlikely]] {
        void* const tag = tagOfThread();
        const std::lock_guard asking(askingLock());
        holder.tag = tag;
    }
    entries.store(entries.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    depth = 1;
    outer = std::exchange(holder.innermost, this);
}

// With no other lock held, a plain wait cannot close a circle. Otherwise the held ones go too, and
// all come back at once, as std::lock takes them.
void TScriptLock::waitFor(tHolder& holder)
{
    if (!holder.innermost) {
        lockAsking(holder);
        return;
    }
    TScriptLocksReleased released;
    released.regain(this);
}

// The holder may be in a loop that never ends by itself, as a Server's function may be, and it
// may not have heard the first time, so it is asked again now and then.
void TScriptLock::lockAsking(tHolder& holder)
{
    static constexpr std::chrono::milliseconds askingInterval(20);
    waiting.fetch_add(1);
    if (!platform::processBarrier())
        leavesWithBarrier.store(true, std::memory_order_relaxed);
    std::unique_lock gate(waitLock);
    while (!tryAcquire(holder)) {
        askOwner();
        left.wait_for(gate, askingInterval);
    }
    waiting.fetch_sub(1);
}

void TScriptLock::askOwner()
{
    const std::lock_guard asking(askingLock());
    const tHolder* holding = owner.load(std::memory_order_relaxed);
    if (void* tag = holding ? holding->tag : nullptr; tag && askToYield)
        askToYield(tag);
}

void TScriptLock::yieldToWaiters()
{
    tHolder& holder = tHolder::current();
    std::vector<std::pair<TScriptLock*, uint32_t>> contended;
    for (TScriptLock* lock = holder.innermost; lock; lock = lock->outer) {
        if (lock->waiting.load() > 0)
            contended.emplace_back(lock, lock->entries.load());
    }
    if (contended.empty())
        return;
    const TScriptLocksReleased released;
    // Long enough for a waiter to be woken and to come in, and no longer.
    for (int round = 0; round < 1000; ++round) {
        const bool served = std::ranges::all_of(contended, [](const auto& each) {
            return each.first->waiting.load() == 0 || each.first->entries.load() != each.second;
        });
        if (served)
            return;
        std::this_thread::yield();
    }
}

void TScriptLock::takeAll(const std::vector<TScriptLock*>& locks, tHolder& holder)
{
    if (locks.size() == 1) {
        locks.front()->lockAsking(holder);
        return;
    }
    // Waits for one, tries the others, and starts over with the one that was busy.
    for (size_t first = 0;;) {
        locks[first]->lockAsking(holder);
        size_t busy = locks.size();
        for (size_t i = 0; i < locks.size() && busy == locks.size(); ++i) {
            if (i != first && !locks[i]->tryAcquire(holder))
                busy = i;
        }
        if (busy == locks.size())
            return;
        for (size_t i = 0; i < busy; ++i) {
            if (i != first)
                locks[i]->leave();
        }
        locks[first]->leave();
        first = busy;
    }
}

TScriptLocksReleased::TScriptLocksReleased()
{
    release();
}

void TScriptLocksReleased::release()
{
    if (isReleased)
        return;
    isReleased = true;
    TScriptLock::tHolder& holder = TScriptLock::tHolder::current();
    held.clear();
    for (TScriptLock* lock = holder.innermost; lock; lock = lock->outer)
        held.push_back({lock, lock->depth});
    std::ranges::reverse(held);
    holder.innermost = nullptr;
    for (const auto& [lock, depth] : held) {
        lock->outer = nullptr;
        lock->depth = 0;
        lock->leave();
    }
}

void TScriptLocksReleased::regain(TScriptLock* wanted)
{
    if (!std::exchange(isReleased, false) || (held.empty() && !wanted))
        return;
    std::vector<TScriptLock*> locks;
    for (const tHeld& each : held)
        locks.push_back(each.lock);
    if (wanted)
        locks.push_back(wanted);
    TScriptLock::tHolder& holder = TScriptLock::tHolder::current();
    TScriptLock::takeAll(locks, holder);
    for (const auto& [lock, depth] : held) {
        lock->enter(holder);
        lock->depth = depth;
    }
}

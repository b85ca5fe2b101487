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

constinit thread_local TScriptLock::tHolder TScriptLock::tHolder::here;

TScriptLock::tHolder* TScriptLock::unfavoured()
{
    static constinit tHolder nobody;
    return &nobody;
}

void (*TScriptLock::askToYield)(void* tag) = nullptr;

void* (*TScriptLock::tagOfThread)() = nullptr;

void TScriptLock::stepBackAsFavourite()
{
    leaveAsFavourite();
}

// The thread holds the lock as the others do meanwhile, and may hold the gate of the waiters as
// well. If the favour is being taken away it keeps the lock that way: nobody waits for its step
// back, so it wakes nobody, which under the gate would wait for the gate itself.
void TScriptLock::settleAsFavourite()
{
    favouriteInside.store(true, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!revoking.load(std::memory_order_relaxed)) [[likely]]
        owner.store(nullptr, std::memory_order_release);
    else
        favouriteInside.store(false, std::memory_order_release);
}

inline void TScriptLock::enter(tHolder& holder)
{
    if (!holder.tag && tagOfThread) [[unlikely]] {
        void* const tag = tagOfThread();
        const std::lock_guard asking(askingLock());
        holder.tag = tag;
    }
    // Only the first thread is favoured, and only where the threads that take the favour away can
    // make it pass a barrier.
    if (!favourite.load(std::memory_order_relaxed)) [[unlikely]]
        favourite.store(platform::hasProcessBarrier() ? &holder : unfavoured(),
                        std::memory_order_release);
    entries.store(entries.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    depth = 1;
    outer = std::exchange(holder.innermost, this);
}

inline bool TScriptLock::enterCheaply(tHolder& holder)
{
    if (favourite.load(std::memory_order_relaxed) == &holder) [[likely]] {
        if (favouriteInside.load(std::memory_order_relaxed) ||
            owner.load(std::memory_order_relaxed) == &holder) {
            ++depth;
            return true;
        }
        if (!tryEnterAsFavourite()) [[unlikely]]
            return false;
        enter(holder);
        return true;
    }
    if (owner.load(std::memory_order_relaxed) != &holder)
        return false;
    ++depth;
    return true;
}

// The favourite has tried its own way in already, which fails for good once the favour is being
// taken away. It may then hold the lock as the others do.
void TScriptLock::lockSlowly(tHolder& holder)
{
    if (owner.load(std::memory_order_relaxed) == &holder) {
        ++depth;
        return;
    }
    if (!tryAcquire(holder))
        waitFor(holder);
    enter(holder);
}

bool TScriptLock::try_lock()
{
    tHolder& holder = tHolder::current();
    if (enterCheaply(holder))
        return true;
    if (!tryAcquire(holder))
        return false;
    enter(holder);
    return true;
}

void TScriptLock::unlockSlowly(tHolder& holder)
{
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
    leave(holder);
}

// Called with the lock taken by compare-and-swap. If the favourite is inside, the lock is given
// up again; a waiter then waits for the favourite to leave.
bool TScriptLock::revokeFavour()
{
    revoking.store(true);
    platform::processBarrier();
    if (favouriteInside.load(std::memory_order_acquire)) {
        owner.store(nullptr, std::memory_order_release);
        return false;
    }
    favourite.store(unfavoured(), std::memory_order_relaxed);
    return true;
}

// A waiter counts itself, makes every thread pass a barrier and only then tries, so a holder that
// leaves either sees the count or has left before the waiter tries. Without the barrier a holder
// and a waiter could each miss the other, which would cost the waiter one round of its wait.
void TScriptLock::leave(tHolder& holder)
{
    if (favouriteInside.load(std::memory_order_relaxed) &&
        favourite.load(std::memory_order_relaxed) == &holder) {
        leaveAsFavourite();
        return;
    }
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
    const tHolder* here = &tHolder::current();
    return owner.load(std::memory_order_relaxed) == here ||
           (favouriteInside.load(std::memory_order_relaxed) &&
            favourite.load(std::memory_order_relaxed) == here);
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
    // The holder found is another thread's, which it has published along with the lock or the
    // favour.
    const tHolder* holding = owner.load(std::memory_order_acquire);
    if (!holding && favouriteInside.load(std::memory_order_relaxed))
        holding = favourite.load(std::memory_order_acquire);
    if (holding == unfavoured())
        holding = nullptr;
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
                locks[i]->leave(holder);
        }
        locks[first]->leave(holder);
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
        lock->leave(holder);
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

#include "engine/core/io/engine_lock.h"

#include "engine/core/immortal.h"
#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// Keeps a holder from leaving the lock, and so its thread from ending, while a waiter asks it to
// yield.
std::mutex& askingLock()
{
    static TImmortal<std::mutex> lock;
    return *lock;
}

// The gate of the waiters' queues, which is held only to change one or to wait in it.
std::mutex& waitersGate()
{
    static TImmortal<std::mutex> gate;
    return *gate;
}

// Set for good once a waiter finds that the system cannot make the other threads pass a barrier.
// From then on a holder leaves with a barrier of its own.
std::atomic<bool> leavesWithBarrier = false;

std::atomic<uint64_t> nextSerial = 1;

} // namespace

constinit thread_local TEngineLock::tHolder TEngineLock::tHolder::here;

constinit TEngineLock TEngineLock::theEngine;

void (*TEngineLock::askToYield)(void* tag) = nullptr;

void* (*TEngineLock::tagOfThread)() = nullptr;

// A thread in the queue. It lives on the thread's stack, and is left only once its turn has come.
struct TEngineLock::tWaiter {
    explicit tWaiter(tHolder& holder) : holder(holder) {}

    tHolder& holder;
    std::condition_variable turn;
    bool hasTurn = false;
    tWaiter* next = nullptr;
};

void TEngineLock::stepBackAsFavourite()
{
    leaveAsFavourite();
}

// The lock is held as the others hold it meanwhile, and the gate of the waiters may be held too. If
// the favour is being taken away, the lock stays held that way.
void TEngineLock::settleAsFavourite()
{
    favouriteInside.store(true, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!revoking.load(std::memory_order_relaxed)) [[likely]]
        owner.store(nullptr, std::memory_order_release);
    else
        favouriteInside.store(false, std::memory_order_release);
}

// Released as well, since a waiter that asks the owner to yield reads its holder. The holder may
// be another thread's, which the first waiter is served for, and whose serial is not drawn yet.
bool TEngineLock::tryAcquire(tHolder& holder)
{
    tHolder* none = nullptr;
    if (!owner.compare_exchange_strong(none, &holder, std::memory_order_acq_rel,
                                       std::memory_order_relaxed))
        return false;
    const uint64_t favoured = favourite.load(std::memory_order_relaxed);
    const bool isFavoured = holder.serial != 0 && favoured == holder.serial;
    if (isFavoured) [[unlikely]]
        settleAsFavourite();
    return isFavoured || favoured == nobodyYet || favoured == nobody || revokeFavour();
}

// Called with the lock taken by compare-and-swap. If the favourite is inside, the lock is given
// up again; the waiter is then served once the favourite leaves.
bool TEngineLock::revokeFavour()
{
    revoking.store(true);
    platform::processBarrier();
    if (favouriteInside.load(std::memory_order_acquire)) {
        owner.store(nullptr, std::memory_order_release);
        return false;
    }
    favourite.store(nobody, std::memory_order_relaxed);
    return true;
}

// Only the first thread is favoured, and only where the threads that take the favour away can make
// it pass a barrier.
void TEngineLock::enter(tHolder& holder)
{
    if (!holder.serial) [[unlikely]] {
        void* const tag = tagOfThread ? tagOfThread() : nullptr;
        const std::lock_guard asking(askingLock());
        holder.serial = nextSerial.fetch_add(1, std::memory_order_relaxed);
        holder.tag = tag;
    }
    if (favourite.load(std::memory_order_relaxed) == nobodyYet) [[unlikely]] {
        favouriteHolder.store(&holder, std::memory_order_relaxed);
        favourite.store(platform::hasProcessBarrier() ? holder.serial : nobody,
                        std::memory_order_release);
    }
    entries.store(entries.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    depth = 1;
}

// The favourite has tried its own way in already, which fails for good once the favour is being
// taken away. It may then hold the lock as the others do.
void TEngineLock::lockSlowly(tHolder& holder)
{
    if (owner.load(std::memory_order_relaxed) == &holder) {
        ++depth;
        return;
    }
    if (!tryAcquire(holder))
        waitForTurn(holder);
    enter(holder);
}

bool TEngineLock::try_lock()
{
    tHolder& holder = tHolder::current();
    if (isHeldHere()) {
        ++depth;
        return true;
    }
    if (favourite.load(std::memory_order_relaxed) == holder.serial && tryEnterAsFavourite()) {
        depth = 1;
        return true;
    }
    if (!tryAcquire(holder))
        return false;
    enter(holder);
    return true;
}

bool TEngineLock::isHeldHere() const
{
    const tHolder& here = tHolder::current();
    return owner.load(std::memory_order_relaxed) == &here ||
           (favouriteInside.load(std::memory_order_relaxed) &&
            favourite.load(std::memory_order_relaxed) == here.serial);
}

// A waiter counts itself, makes every thread pass a barrier and only then tries, so a holder that
// leaves either sees the count or has left before the waiter tries. Without the barrier a holder
// and a waiter could each miss the other, which would cost the waiter a slice of its wait.
void TEngineLock::leave()
{
    if (leavesWithBarrier.load(std::memory_order_relaxed)) [[unlikely]] {
        owner.store(nullptr);
        if (waiting.load() > 0)
            serveNext();
        return;
    }
    owner.store(nullptr, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (waiting.load(std::memory_order_relaxed) > 0) [[unlikely]]
        serveNext();
}

// A thread that comes meanwhile may take the lock first. It serves the waiter when it leaves.
void TEngineLock::serveNext()
{
    {
        const std::lock_guard asking(askingLock());
    }
    const std::lock_guard gate(waitersGate());
    serveFirstIfFree();
}

void TEngineLock::serveFirstIfFree()
{
    tWaiter* const next = first;
    if (!next || !tryAcquire(next->holder))
        return;
    first = next->next;
    if (!first)
        last = nullptr;
    next->hasTurn = true;
    next->turn.notify_one();
}

// The holder may be in a loop that never ends by itself, as a Server's function may be, and it may
// not have heard the first time, so it is asked again at each slice in which it kept the lock.
void TEngineLock::waitForTurn(tHolder& holder)
{
    static constexpr std::chrono::milliseconds slice(sliceMs);
    waiting.fetch_add(1);
    if (!platform::processBarrier())
        leavesWithBarrier.store(true, std::memory_order_relaxed);
    std::unique_lock gate(waitersGate());
    tWaiter me{holder};
    if (first || !tryAcquire(holder)) {
        (last ? last->next : first) = &me;
        last = &me;
        // The lock may have been left before this thread stood in the queue.
        serveFirstIfFree();
        for (uint32_t seen = entries.load(std::memory_order_relaxed); !me.hasTurn;) {
            if (me.turn.wait_for(gate, slice) == std::cv_status::no_timeout || me.hasTurn)
                continue;
            const uint32_t now = entries.load(std::memory_order_relaxed);
            if (now == seen)
                askOwner();
            seen = now;
        }
    }
    waiting.fetch_sub(1);
}

void TEngineLock::askOwner()
{
    const std::lock_guard asking(askingLock());
    // The holder found is another thread's, which it has published along with the lock or the
    // favour.
    const tHolder* holding = owner.load(std::memory_order_acquire);
    if (!holding && favouriteInside.load(std::memory_order_relaxed))
        holding = favouriteHolder.load(std::memory_order_acquire);
    if (void* tag = holding ? holding->tag : nullptr; tag && askToYield)
        askToYield(tag);
}

// The waiters were there first, and the lock goes to them in turn before this thread has it back.
void TEngineLock::yieldToWaiters()
{
    if (waiting.load() == 0)
        return;
    TEngineUnlocked released(*this);
    released.regain();
}

void TEngineUnlocked::release()
{
    if (depth > 0 || !lock.isHeldHere())
        return;
    depth = std::exchange(lock.depth, 1);
    lock.unlock();
}

void TEngineUnlocked::regain()
{
    if (depth == 0)
        return;
    lock.lock();
    lock.depth = std::exchange(depth, 0);
}

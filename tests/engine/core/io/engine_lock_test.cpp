// The lock favours the thread that takes it first. These pass when they end, and have failed when
// a count comes out short or a sanitizer speaks up.
#include "engine/core/io/engine_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Whether another thread can take the lock at this moment.
bool triesElsewhere(TEngineLock& lock)
{
    bool taken = false;
    std::thread([&] {
        taken = lock.try_lock();
        if (taken)
            lock.unlock();
    }).join();
    return taken;
}

// Another thread is kept out while the first one is inside, also when it has come in twice, and
// gets in once it has left. The first thread then competes as any other.
TEST(EngineLock, KeepsOutAThreadWhileItsFirstThreadIsInside)
{
    TEngineLock lock;
    {
        const std::lock_guard first(lock);
    }
    lock.lock();
    lock.lock();
    EXPECT_TRUE(lock.isHeldHere());
    EXPECT_FALSE(triesElsewhere(lock));
    lock.unlock();
    EXPECT_FALSE(triesElsewhere(lock));
    lock.unlock();
    EXPECT_FALSE(lock.isHeldHere());
    EXPECT_TRUE(triesElsewhere(lock));

    lock.lock();
    EXPECT_FALSE(triesElsewhere(lock));
    lock.unlock();
    EXPECT_TRUE(triesElsewhere(lock));
}

// After a wait without the lock, the first thread takes it back as any other thread would.
// Taking it again inside then counts as an entry within, and keeps the other thread out until the
// first thread has left both times.
TEST(EngineLock, TakesTheLockAgainWithinAfterAWaitWithoutIt)
{
    TEngineLock lock;
    lock.lock();
    {
        TEngineUnlocked released(lock);
        EXPECT_FALSE(lock.isHeldHere());
        released.regain();
        lock.lock();
        EXPECT_TRUE(lock.isHeldHere());
        lock.unlock();
        EXPECT_TRUE(lock.isHeldHere());
        EXPECT_FALSE(triesElsewhere(lock));
        released.release();
        EXPECT_TRUE(triesElsewhere(lock));
    }
    EXPECT_TRUE(lock.isHeldHere());
    EXPECT_FALSE(triesElsewhere(lock));
    lock.unlock();
    EXPECT_FALSE(lock.isHeldHere());
    EXPECT_TRUE(triesElsewhere(lock));
}

// The favour is taken away, lock after lock, while the first thread comes and goes as fast as it
// can: no entry of either thread overlaps another.
TEST(EngineLock, CountsEveryEntryWhileAnotherThreadTakesTheFavourAway)
{
    constexpr int lockCount = 300;
    constexpr int rounds = 300;
    std::vector<std::unique_ptr<TEngineLock>> locks(lockCount);
    for (auto& each : locks)
        each = std::make_unique<TEngineLock>();
    std::vector<int> counts(lockCount);
    std::atomic<int> favoured = -1;
    const auto countRounds = [&](int which) {
        for (int i = 0; i < rounds; ++i) {
            const std::lock_guard held(*locks[which]);
            ++counts[which];
        }
    };

    std::thread other([&] {
        for (int which = 0; which < lockCount; ++which) {
            while (favoured.load() < which)
                std::this_thread::yield();
            countRounds(which);
        }
    });
    for (int which = 0; which < lockCount; ++which) {
        {
            const std::lock_guard first(*locks[which]);
        }
        favoured.store(which);
        countRounds(which);
    }
    other.join();
    EXPECT_EQ(std::ranges::count(counts, 2 * rounds), lockCount);
}

// A thread that keeps the lock in a loop is asked to give it up, also when it is a new thread in
// the place of the one that the lock favoured, which has ended: it must not pass for that thread.
TEST(EngineLock, AsksANewThreadInTheFavouritesPlaceToYield)
{
    static thread_local std::atomic<bool> asked = false;
    TEngineLock::tagOfThread = [] { return static_cast<void*>(&asked); };
    TEngineLock::askToYield = [](void* tag) { static_cast<std::atomic<bool>*>(tag)->store(true); };
    TEngineLock lock;
    std::thread([&] { const std::lock_guard first(lock); }).join();

    std::atomic<bool> holding = false;
    std::atomic<bool> otherCameIn = false;
    std::thread holder([&] {
        const std::lock_guard held(lock);
        holding = true;
        while (!otherCameIn) {
            if (asked.exchange(false))
                lock.yieldToWaiters();
        }
    });
    while (!holding)
        std::this_thread::yield();
    {
        const std::lock_guard other(lock);
        otherCameIn = true;
    }
    holder.join();
    TEngineLock::tagOfThread = nullptr;
    TEngineLock::askToYield = nullptr;
}

// Threads that wait are let in one at a time while the holder keeps giving the lock up for a
// moment, and each entry is whole.
TEST(EngineLock, ServesEveryWaiterWhileTheHolderYieldsAgainAndAgain)
{
    constexpr int waiters = 6;
    constexpr int rounds = 200;
    TEngineLock lock;
    int inside = 0;
    int entries = 0;
    std::atomic<int> done = 0;
    std::vector<std::thread> threads;
    lock.lock();
    for (int i = 0; i < waiters; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                const std::lock_guard held(lock);
                EXPECT_EQ(++inside, 1);
                ++entries;
                --inside;
            }
            ++done;
        });
    }
    while (done < waiters)
        lock.yieldToWaiters();
    lock.unlock();
    for (std::thread& each : threads)
        each.join();
    EXPECT_EQ(entries, waiters * rounds);
}

} // namespace

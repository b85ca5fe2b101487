// The lock favours the thread that takes it first. These pass when they end, and have failed when
// a count comes out short or a sanitizer speaks up.
#include "engine/core/io/script_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Whether another thread can take the lock at this moment.
bool triesElsewhere(TScriptLock& lock)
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
TEST(ScriptLock, KeepsOutAThreadWhileItsFirstThreadIsInside)
{
    TScriptLock lock;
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

// After a wait without its locks, the first thread takes its lock back as any other thread would.
// Taking it again inside then counts as an entry within, and keeps the other thread out until the
// first thread has left both times.
TEST(ScriptLock, TakesTheLockAgainWithinAfterAWaitWithoutIt)
{
    TScriptLock lock;
    lock.lock();
    {
        TScriptLocksReleased released;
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
TEST(ScriptLock, CountsEveryEntryWhileAnotherThreadTakesTheFavourAway)
{
    constexpr int lockCount = 300;
    constexpr int rounds = 300;
    std::vector<std::unique_ptr<TScriptLock>> locks(lockCount);
    for (auto& each : locks)
        each = std::make_unique<TScriptLock>();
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

} // namespace

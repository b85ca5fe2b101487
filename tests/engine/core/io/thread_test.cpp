#include "engine/core/io/event.h"
#include "engine/core/io/thread.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs a test's function on each thread that it starts.
class TWorkers : public TThread {
public:
    explicit TWorkers(std::function<void(TWorkers&)> work) : work(std::move(work)) {}
    ~TWorkers() override { stop(); }

    using TThread::stopRequested;

private:
    void run(void*) override { work(*this); }

    const std::function<void(TWorkers&)> work;
};

void untilAsked(TWorkers& self)
{
    while (!self.stopRequested())
        std::this_thread::sleep_for(1ms);
}

TEST(Thread, StopAsksAndJoins)
{
    std::atomic<int> ended = 0;
    TWorkers workers([&](TWorkers& self) {
        untilAsked(self);
        // Still at work after the request: stop must wait for this.
        std::this_thread::sleep_for(20ms);
        ++ended;
    });
    const int32_t first = workers.start();
    const int32_t second = workers.start();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // The request reaches only the object's own threads.
    workers.requestStop();
    EXPECT_FALSE(workers.stopRequested());

    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(workers.stop());
    // The last thread to leave ends the wait, long before the time runs out.
    EXPECT_LT(std::chrono::steady_clock::now() - began,
              std::chrono::milliseconds(TThread::stopTimeoutMs / 2));
    EXPECT_EQ(ended, 2);
    // Threads can be started again after a stop.
    EXPECT_GT(workers.start(), second);
    EXPECT_TRUE(workers.stop());
    EXPECT_EQ(ended, 3);
}

TEST(Thread, NoThreadStartsWhileAStopIsUnderWay)
{
    std::atomic<int32_t> startedDuringStop = 0;
    TWorkers workers([&](TWorkers& self) {
        untilAsked(self);
        startedDuringStop = self.start();
    });
    workers.start();
    EXPECT_TRUE(workers.stop());
    EXPECT_EQ(startedDuringStop, TThread::notStarted);
}

TEST(Thread, AThreadThatStopsItsOwnObjectIsOnlyAsked)
{
    tEventHandle stopNow, othersStopped;
    std::atomic<bool> answer = false, otherEnded = false;
    std::atomic<int> calls = 0;
    TWorkers workers([&](TWorkers& self) {
        if (calls++ == 0) {
            untilAsked(self);
            otherEnded = true;
            return;
        }
        stopNow.waitEvent();
        answer = self.stop();
        othersStopped.set();
        // The caller is flagged too, but nobody waits for it.
        EXPECT_TRUE(self.stopRequested());
    });
    workers.start();
    workers.start();
    stopNow.set();
    ASSERT_TRUE(othersStopped.waitEvent(support::patienceMs));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(otherEnded);
}

TEST(Thread, AThreadThatIgnoresTheRequestIsAbandonedButStillAsked)
{
    tEventHandle release;
    std::atomic<bool> ended = false;
    TWorkers workers([&](TWorkers& self) {
        release.waitEvent();
        EXPECT_TRUE(self.stopRequested());
        ended = true;
    });
    workers.start();
    EXPECT_FALSE(workers.stop(20));
    EXPECT_FALSE(ended);

    // Once it has left, nothing of the object is in use any more.
    release.set();
    EXPECT_TRUE(support::waitUntil([&] { return workers.stop(0); }));
    EXPECT_TRUE(ended);
}

TEST(Thread, AnExceptionEndsOnlyItsThread)
{
    std::atomic<int> calls = 0;
    std::atomic<bool> otherRan = false;
    TWorkers workers([&](TWorkers& self) {
        if (calls++ == 0)
            throw std::runtime_error("gone");
        untilAsked(self);
        otherRan = true;
    });
    workers.start();
    workers.start();
    EXPECT_TRUE(workers.stop());
    EXPECT_TRUE(otherRan);
}

TEST(Event, AutomaticLetsOneThroughAndManualStaysSet)
{
    tEventHandle automatic, manual(tEventHandle::Reset::manual);
    EXPECT_FALSE(automatic.waitEvent(10));
    automatic.set();
    EXPECT_TRUE(automatic.waitEvent(0));
    EXPECT_FALSE(automatic.waitEvent(0));

    manual.set();
    EXPECT_TRUE(manual.waitEvent(0));
    EXPECT_TRUE(manual.waitEvent());
    manual.reset();
    EXPECT_FALSE(manual.waitEvent(0));

    std::thread setter([&] {
        std::this_thread::sleep_for(10ms);
        automatic.set();
    });
    EXPECT_TRUE(automatic.waitEvent());
    setter.join();
}

} // namespace

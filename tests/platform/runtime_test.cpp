#include "platform/stack.h"
#include "platform/thread.h"
#include "platform/window_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

namespace {

// Far more than any frame of a test, far less than any stack.
constexpr uintptr_t someRoom = 16 * 1024;

TEST(Stack, TheLimitLiesBelowEveryThreadsPosition)
{
    const auto check = [] {
        const uintptr_t limit = platform::stackLimit();
        ASSERT_NE(limit, 0u);
        EXPECT_LT(limit + someRoom, platform::stackPosition());
        EXPECT_EQ(platform::stackLimit(), limit);
    };
    check();
    std::thread(check).join();
}

// Only a thread that has armed the hook is called back, with its value, and none once the hook is
// gone, as when a module is unloaded while its threads live.
TEST(ThreadEndHook, CallsBackTheThreadsThatArmedItWhileItLasts)
{
    static std::atomic<int> calls;
    static std::atomic<void*> value;
    calls = 0;
    const auto count = [](void* armed) {
        ++calls;
        value = armed;
    };
    auto hook = std::make_unique<platform::TThreadEndHook>(count);
    int mark = 0;
    bool isArmed = false;
    std::thread([&] { isArmed = hook->arm(&mark); }).join();
    if (!isArmed)
        GTEST_SKIP() << "this system calls no thread back at its end";
    std::thread([] {}).join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value, &mark);

    std::latch armed(1), hookGone(1);
    std::thread outliving([&] {
        EXPECT_TRUE(hook->arm(&mark));
        armed.count_down();
        hookGone.wait();
    });
    armed.wait();
    hook.reset();
    hookGone.count_down();
    outliving.join();
    EXPECT_EQ(calls, 1);
}

TEST(WindowTimer, WithoutAWindowPollingRunsTheActionWhenItIsDue)
{
    // Long enough that no pause of a busy machine between two polls makes it due twice.
    using namespace std::chrono_literals;
    constexpr auto period = 200ms;
    int runs = 0;
    platform::WindowTimer timer(nullptr, 1, period.count(), [&] { ++runs; });
    timer.poll();
    EXPECT_EQ(runs, 0);
    std::this_thread::sleep_for(period + 50ms);
    timer.poll();
    timer.poll();
    EXPECT_EQ(runs, 1);
    std::this_thread::sleep_for(period + 50ms);
    timer.poll();
    EXPECT_EQ(runs, 2);
}

} // namespace

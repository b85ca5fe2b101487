#include "platform/stack.h"
#include "platform/window_timer.h"

#include <gtest/gtest.h>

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

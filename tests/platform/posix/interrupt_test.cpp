#include "tests/platform/child_program.h"

#include <gtest/gtest.h>

namespace {

// Wine does not pass the console's break on to other processes, so this runs natively only.
TEST(ChildProcess, AnInterruptEndsTheProgram)
{
    const auto child = support::startChild(u"wait");
    ASSERT_TRUE(child);
    std::array<uint8_t, 7> room{};
    ASSERT_TRUE(child->output.read(room, support::childPatienceMs).done());
    EXPECT_FALSE(child->waitForExit(10));
    child->interrupt();
    EXPECT_TRUE(child->waitForExit(support::childPatienceMs));
}

} // namespace

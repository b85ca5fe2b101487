/*
 * Checks that a fatal PHP error fails the script's call and ends PHP for the whole process, while
 * the host goes on to run a second script.
 */
#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

namespace {

// The host runs on, and so do its scripts, only without PHP.
TEST(PhpFatalError, FailsTheCallThatMetItAndEndsPhp)
{
    testing::internal::CaptureStdout();
    support::ScriptHost first;
    ASSERT_TRUE(first.compile("import php.phpGlobals\n"
                              "phpGlobals.trigger_error(\"no way on\", 256)\n"));
    EXPECT_FALSE(first.run());
    EXPECT_EQ(first.error().code, 21u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Fatal error: no way on"),
              std::string::npos);

    support::ScriptHost second;
    // The import still compiles and print still runs; only the call into PHP fails, with error 51.
    ASSERT_TRUE(second.compile("import php.phpGlobals\nprint(1)\nphpGlobals.strtoupper(\"a\")\n"));
    EXPECT_FALSE(second.run());
    EXPECT_EQ(second.error().code, 51u);
    EXPECT_EQ(second.output(), std::vector<std::string>{"1"});
}

} // namespace

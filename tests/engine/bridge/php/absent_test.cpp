/*
 * Checks that importing a PHP class fails to compile with error 41 where PHP is absent, and that
 * the same host then runs another script.
 */
#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

namespace {

// Windows has no PHP to load.
TEST(PhpBridge, FindsNoClassWithoutPhp)
{
    support::ScriptHost host;
    EXPECT_FALSE(host.compile("import php.phpGlobals\n"));
    EXPECT_EQ(host.error().code, 41u);
    EXPECT_TRUE(host.compile("import sys.Math\nprint(Math.pi > 3)\n"));
    EXPECT_TRUE(host.run());
    EXPECT_EQ(host.output(), std::vector<std::string>{"1"});
}

} // namespace

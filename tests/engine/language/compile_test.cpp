#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

namespace {

using support::ScriptHost;
using Lines = std::vector<std::string>;

TEST(Compile, TextsAddUp)
{
    ScriptHost host;
    ASSERT_TRUE(host.compile("const k = 2; class A {}; function f() { return later * k }"));
    ASSERT_TRUE(host.compile(""));
    ASSERT_TRUE(host.compile("dim later = 21; class B inherit A {}; print(f())"));
    ASSERT_TRUE(host.run());
    EXPECT_EQ(host.output(), Lines{"42"});
}

TEST(Compile, OnlyWholeStatementsOutlastAFailure)
{
    ScriptHost host;
    EXPECT_FALSE(host.compile("print(1); if (true) { print(2); print(3 +) }; print(4)"));
    EXPECT_FALSE(host.compile("function main() { print(5); 6 }"));
    EXPECT_FALSE(host.compile("class A { 7 }"));
    EXPECT_EQ(KVL_GetClass(host.handle(), u"A"), nullptr);
    ASSERT_TRUE(host.run());
    EXPECT_EQ(host.output(), Lines{"1"});
}

TEST(Compile, PositionsCountUnitsAndLineFeeds)
{
    ScriptHost host;
    ASSERT_FALSE(host.compile("# note\r\na = '\U0001F600'\r\n\rb \U0001F600x"));
    EXPECT_EQ(host.error().code, 2u);
    EXPECT_EQ(host.error().position.offset, 21);
    EXPECT_EQ(host.error().position.length, 3);
    EXPECT_EQ(host.error().position.line, 2);
}

TEST(Compile, EqualTextsShareTheirSourceId)
{
    const auto idOf = [](std::string_view text) {
        ScriptHost host;
        EXPECT_FALSE(host.compile(text));
        return host.error().position.sourceId;
    };
    const int32_t id = idOf("1");
    EXPECT_GE(id, 0);
    EXPECT_NE(idOf("2"), id);
    EXPECT_EQ(idOf("1"), id);
}

TEST(Compile, TheAccessFilterHidesTheScriptsOwnClasses)
{
    for (const char* use : {"class B inherit A {}", "dim a as A", "a = new A"}) {
        ScriptHost host;
        KVL_SetClassAccessFilter(host.handle(), u"-;A");
        ASSERT_TRUE(host.compile("class A {}"));
        EXPECT_FALSE(host.compile(use)) << use;
        EXPECT_EQ(host.error().code, 26u) << use;
    }
}

} // namespace

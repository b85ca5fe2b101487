/*
 * Checks that timers and servers survive losing the script or the object they report to. Scripts
 * build the objects, the test drops a holder, and KVL_CallTimer then makes the timers tick by
 * hand.
 */
#include "tests/support/script/script_host.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Objects of the system classes that outlive the script that made them. The timer list is the
// process's, so a cycle that is never freed goes on ticking in the tests that follow.
TEST(Lifetime, TimerAndServerInACycleOutliveTheirContext)
{
    // Held by pointer so that the test can end the context midway.
    auto host = std::make_unique<support::ScriptHost>();
    // The clock refers to itself, so counting references alone would never free it, nor the timer
    // and server it holds.
    ASSERT_TRUE(host->compile("import sys.Timer\n"
                              "import sys.Server\n"
                              "class Work {\n"
                              "  function one() { return 1 }\n"
                              "}\n"
                              "class Clock {\n"
                              "  dim self\n"
                              "  dim t = new Timer(10)\n"
                              "  dim s = new Server\n"
                              "  function on_t_timeout() { print(\"tick\") }\n"
                              "  function on_s_callResult(value) { print(\"result\") }\n"
                              "}\n"
                              "dim c = new Clock\n"
                              "c.self = c\n"
                              "c.t.active = true\n"
                              "c.s.init(new Work, \"one\")\n") &&
                host->run());
    host.reset();
    // Passes the 10 that the timer was made with, repeatedly, so that a timer left in the list
    // gets its chance to fire.
    for (int i = 0; i < 20; ++i)
        KVL_CallTimer(10);
    // There is no result to compare: getting here without a crash is what counts.
    SUCCEED();
}

TEST(Lifetime, TimerKeptByTheHostOutlivesItsOwner)
{
    support::ScriptHost host;
    // Only the timer is returned. The clock was held by a local variable and goes when make ends.
    ASSERT_TRUE(host.compile("import sys.Timer\n"
                             "class Clock {\n"
                             "  dim t = new Timer(10)\n"
                             "  function on_t_timeout() { print(\"tick\") }\n"
                             "}\n"
                             "function make() {\n"
                             "  dim c = new Clock\n"
                             "  c.t.active = true\n"
                             "  return c.t\n"
                             "}\n") &&
                host.run());
    tContent timer{};
    ASSERT_EQ(KVL_CallFunction(KVL_ContextObject(host.handle()), u"make", nullptr, &timer), kvlOk);
    // The host's reference still keeps the timer alive here, but its owner is gone.
    EXPECT_GE(KVL_CallTimer(10), 0);
    KVL_ReleaseContent(&timer);
    KVL_CallTimer(10);
    // A "tick" here would mean that the handler ran for a clock that no longer exists.
    EXPECT_TRUE(host.output().empty());
}

} // namespace

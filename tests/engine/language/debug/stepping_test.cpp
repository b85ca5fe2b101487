// Where a script stops. Lines count from 0, which is the empty one behind the opening bracket; a
// step beyond the last statement stops there too.

#include "tests/engine/language/debug/session.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace debugger;

namespace {

// Tries one line before the script and goes on to count itself, so lines outside are asked for
// too. Accepted breakpoints stay set, and a later trace stops at them.
std::string acceptedLines(Session& session, int count)
{
    std::string lines;
    for (int line = -1; line <= count; ++line) {
        if (session.client.setBreakpoint(session.sourceId, line))
            lines += (lines.empty() ? "" : " ") + std::to_string(line);
    }
    return lines;
}

TEST(DebugStepping, StepsIntoAndOverCalls)
{
    Session session(R"(
        function twice(n) {
            dim sum = n
            return sum + n
        }
        dim a = twice(1)  #!
        a++; a++
        a = twice(a)
    )");
    EXPECT_EQ(session.trace({into}), "5 2 3 4 6 7 2 3 4 0");
    EXPECT_EQ(session.trace({over | into}), "5 2 3 4 6 7 2 3 4 0");
    EXPECT_EQ(session.trace({over}), "5 6 7 0");
    EXPECT_EQ(session.trace({into, over}), "5 2 3 4 6 7 0");
    EXPECT_EQ(session.trace({0xFFFCFFFF}), "5");

    // A step over ends behind the call, though a breakpoint inside was answered with "run".
    ASSERT_TRUE(session.client.setBreakpoint(session.sourceId, 3));
    EXPECT_EQ(session.trace({over, run}), "5 3 6 3");
    // The answer is the state asked for if the line takes breakpoints, and the opposite if it
    // refuses. False therefore means that the breakpoint is gone.
    EXPECT_FALSE(session.client.setBreakpoint(session.sourceId, 5, false));
    EXPECT_EQ(session.trace({run}), "3 3");
}

TEST(DebugStepping, StepsLeadNotIntoOperatorMethods)
{
    Session session(R"(
        class Addend {
            function operator + (n) {
                return n + 1
            }
        }
        dim a = new Addend + 1  #!
        dim b = 2
    )");
    EXPECT_EQ(session.trace({into}), "6 5 7 0");
    ASSERT_TRUE(session.client.setBreakpoint(session.sourceId, 3));
    EXPECT_EQ(session.trace({run}), "6 3") << "a breakpoint there stops";
}

TEST(DebugStepping, StopsOncePerLineInEachRunOfABlock)
{
    Session session(R"(
        dim sum = 0  #!
        for (i = 0, i < 2, i++) {
            sum++; sum++
        }
        foreach (2, i) { sum++ }
        while (true) {
            break
            sum++
        }
    )");
    EXPECT_EQ(session.trace({over}), "1 2 3 4 3 4 5 5 5 6 7 9 0");

    // The breakpoint belongs to the block that the loop stands in.
    ASSERT_TRUE(session.client.setBreakpoint(session.sourceId, 5));
    EXPECT_EQ(session.trace({run}), "1 5");
}

TEST(DebugStepping, BreakpointsReachEveryKindOfBlock)
{
    Session session(R"(
        class Outer {
            class Inner {
                dim x = 1
                property level {
                    get {
                        return 1
                    }
                    set {
                        x = value
                    }
                }
            }
        }
        function main() {
            function local() {
                dim inner = new Outer.Inner
                inner.level = 2
            }

            if (false) {
                local()
            }
            else {
                switch (2) {
                case 1:
                    break
                default:
                    do {
                        local()
                    } while (false)
                }
            }
        }
    )");
    // No statement at the top level calls main, yet the run enters it. The breakpoints set here
    // are those that the trace below stops at.
    EXPECT_EQ(acceptedLines(session, 36),
              "3 6 7 12 13 16 17 18 20 21 22 24 26 27 28 29 30 31 32 33");
    // An assignment reads the property once before it writes it.
    EXPECT_EQ(session.trace({run}), "20 24 28 29 16 3 12 17 6 7 18 30 31 32 33");

    EXPECT_TRUE(session.client.setBreakpoint(session.sourceId, 19, false)) << "refused";
    EXPECT_FALSE(session.client.setBreakpoint(session.sourceId + 1000, 3));
}

TEST(DebugStepping, BreakpointsKnowTheirSource)
{
    const support::TempFolder folder;
    const support::CurrentFolder inFolder(folder.path());
    const std::string included = "\ndim b = 2\ndim c = 3\n";
    folder.write("part.kvx", included);
    Session session("\ndim a = 1  #!\ninclude \"part.kvx\"\n");
    EXPECT_EQ(session.trace({run}), "1");

    const int32_t partId = session.client.findSource(included);
    EXPECT_EQ(session.client.getSource(partId)->name, "part.kvx");
    ASSERT_TRUE(session.client.setBreakpoint(partId, 1));
    EXPECT_EQ(session.runToStop().position.sourceId, session.sourceId);
    EXPECT_EQ(session.runToStop().position.sourceId, partId);
}

TEST(DebugStepping, StaticConstructorsAreSteppedApartFromTheTopLevel)
{
    Session session(R"(
        function one() {
            return 1  #!
        }
        static dim a = one()
        static dim b = 2
        dim c = 3
    )");
    EXPECT_EQ(session.trace({into}), "2 3 5 0");
    EXPECT_FALSE(session.client.setBreakpoint(session.sourceId, 5)) << "though a step stops there";
    EXPECT_EQ(session.runToStop().stack(), "global.one:2 global.__static_constructor:4");
}

TEST(DebugStepping, AnErrorStopsOnceAndThenReachesTheHost)
{
    const std::string script = R"(
        function broken() {
            return 1 + missing
        }
        dim a = broken()  #!
        print("not reached")
    )";
    Session session(script);
    EXPECT_EQ(session.trace({run}), "4 2!");
    EXPECT_EQ(session.trace({run, into}), "4 2! 3 0");

    const Stop atStatement = session.runToStop();
    EXPECT_EQ(atStatement.errorCode, 0u);
    EXPECT_EQ(script.substr(atStatement.position.offset, atStatement.position.length), "dim");
    session.client.goOn(into);
    EXPECT_EQ(session.client.awaitStop().stepMode, run);
    session.client.goOn(into);

    const Stop atError = session.client.awaitStop();
    EXPECT_EQ(atError.reason, 1u);
    EXPECT_EQ(atError.stepMode, into);
    EXPECT_EQ(atError.errorCode, 7u);
    EXPECT_EQ(script.substr(atError.position.offset, atError.position.length), "missing");
    EXPECT_EQ(atError.stack(), "global.broken:2 global.constructor:4");
    // Frame 0 is where the script stands and frame 1 its caller. The caller's position covers the
    // name in the call, not the start of the statement as in the first stop.
    const Position call = atError.frames.at(1).position;
    EXPECT_EQ(script.substr(call.offset, call.length), "broken") << "where the call is made";

    // The end of the top level lies in no source.
    for (const auto& [line, sourceId] : {std::pair(3, session.sourceId), std::pair(0, -1)}) {
        session.client.goOn(into);
        const Position reached = session.client.awaitStop().position;
        EXPECT_EQ(reached.line, line);
        EXPECT_EQ(reached.sourceId, sourceId);
    }
    // Without this the script's thread would stay at the last stop and finish() would run out of
    // patience.
    session.client.goOn();
    EXPECT_FALSE(session.finish());
    EXPECT_EQ(session.host.error().code, 7u);
    EXPECT_TRUE(session.host.output().empty());
}

} // namespace

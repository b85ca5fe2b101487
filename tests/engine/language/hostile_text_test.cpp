/*
 * Feeds the compiler texts that are extreme in depth or length, or that break off early, and
 * checks that it answers with a result or an error code. The nesting tests share one table of
 * patterns and differ in the depth and the outcome they expect. Long lists and chains have to run
 * to their last item, and cut scripts may fail only with an error set.
 */
#include "tests/support/script/script_case.h"
#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

namespace {

using support::ScriptHost;
using Lines = std::vector<std::string>;

// Every "@" becomes the number of the round.
std::string repeat(const std::string& piece, int times)
{
    // Three rounds of "m@;" give "m0;m1;m2;".
    std::string text;
    for (int round = 0; round < times; ++round) {
        for (const char character : piece)
            text += character == '@' ? std::to_string(round) : std::string(1, character);
    }
    return text;
}

struct Nesting {
    std::string text(int depth) const
    {
        // Declares the a, x and f that the patterns use. With depth 2 the second pattern gives "x
        // = f(f(1))".
        return "dim a = 0, 0; dim x = 0; function f(n) { return n }\n" + start +
               repeat(open, depth) + core + repeat(close, depth);
    }

    std::string start, open, core, close;
};

// An empty close nests to the right without an end mark, as in "x = !!x". An empty open makes the
// depth grow from the tail, as in "x = x + x + x".
const Nesting nestings[] = {
    {"x = ", "(", "1", ")"},
    {"x = ", "f(", "1", ")"},
    {"x = ", "a[", "0", "]"},
    {"x = ", "int(", "x", ")"},
    {"x = ", "(x, ", "1", ")"},
    {"x = ", "!", "x", ""},
    {"x = ", "- ", "1", ""},
    {"x = ", "name: ", "x", ""},
    {"", "x = ", "1", ""},
    {"x = ", "", "x", " + x"},
    {"x = ", "", "1", " + 1"},
    {"x = ", "", "x", ".asInt"},
    {"", "{", "x++", "}"},
    {"", "if (true) ", "x++", ""},
    {"", "foreach (1, i) {", "x++", "}"},
    {"", "switch (0) { case 0: ", "x++", "}"},
    {"", "function g() {", "x++", "}; g();"},
    {"", "class C {", "", "}"},
};

TEST(HostileText, DeepNestingRuns)
{
    // The 1 MB of a 32-bit host's stack are used up before the parser's limit is reached.
    constexpr int depth = sizeof(void*) == 4 ? 500 : 990;
    for (const Nesting& nesting : nestings) {
        ScriptHost host;
        // The message shows the pattern at depth 2, as the full text would be unreadable.
        EXPECT_TRUE(host.compile(nesting.text(depth)) && host.run())
            << nesting.text(2) << ": " << host.error().code;
    }
}

TEST(HostileText, DeeperNestingIsRefusedAndTheContextGoesOn)
{
    for (const Nesting& nesting : nestings) {
        // One depth lies just above what has to be refused, the other far beyond it, where
        // unchecked recursion would use up the stack.
        for (const int depth : {1001, 50'000}) {
            ScriptHost host;
            EXPECT_FALSE(host.compile(nesting.text(depth))) << nesting.text(2);
            EXPECT_EQ(host.error().code, 1u) << nesting.text(2);
            // The same host is used again, so a refused text must leave nothing behind that spoils
            // the next one.
            EXPECT_TRUE(host.compile("print('alive')") && host.run());
            EXPECT_EQ(host.output(), Lines{"alive"});
        }
    }
}

TEST(HostileText, ListsAndChainsHaveNoLimit)
{
    // The rounds count from 0, so the last is 19999, and each script prints that number only if
    // its very last item is reached. The chain of "else if" passes too, though plain nested ifs of
    // this depth are refused above.
    constexpr int length = 20'000;
    for (const std::string& text : {
             "dim list = " + repeat("@, ", length) + "0; print(list[19999])",
             "dim " + repeat("v@, ", length) + "last = 19999; print(last)",
             "function f(" + repeat("p@ = @, ", length) + "last) { return p19999 }; print(f())",
             "enum E {" + repeat("m@;", length) + "}; print(m19999)",
             "dim n = 19999; if (false) {}" + repeat("elseif (n == @) print(@);", length),
             "dim n = 19999; " + repeat("if (n == @) print(@); else ", length) + "{}",
             "switch (19999) {" + repeat("case @: print(@); break;", length) + "}",
         }) {
        ScriptHost host;
        ASSERT_TRUE(host.compile(text) && host.run()) << text.substr(0, 60);
        EXPECT_EQ(host.output(), Lines{"19999"}) << text.substr(0, 60);
    }
}

// None of these scripts has a loop that a cut could make endless.
TEST(HostileText, AScriptMayBeCutAnywhere)
{
    for (const std::string name : {"refused_expressions", "refused_declarations", "tokens",
                                   "variables", "properties", "inheritance"}) {
        const auto path = KORVANE_SOURCE_DIR "/tests/engine/language/scripts/" + name + ".kvx";
        for (const support::ScriptCase& script : support::loadScriptCases(path)) {
            for (size_t length = 0; length < script.text.size(); ++length) {
                // A new host for each cut keeps an error from one length out of the next.
                ScriptHost host;
                const bool compiled = host.compile(script.text.substr(0, length));
                ASSERT_EQ(compiled, host.error().code == 0) << script.name << " at " << length;
                // Runs even if the compilation has failed; that must not crash, and the error then
                // satisfies the check.
                ASSERT_TRUE(host.run() || host.error().code != 0)
                    << script.name << " at " << length;
            }
        }
    }
}

} // namespace

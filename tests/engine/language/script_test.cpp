/*
 * Builds suites from a folder of language scripts and from the manual's examples, and checks that
 * the case checker itself reports a mismatch.
 */
#include "tests/support/script/script_suite.h"

namespace {

using support::checkScriptCase;

const support::ScriptSuite scripts("Script", "tests/engine/language/scripts");
const support::ScriptSuite examples("Manual", "docs/language.md");

TEST(ScriptRunner, NoticesEveryKindOfDifference)
{
    // Each entry must yield a report. In the last two the carets miss the word's seven letters:
    // one column too far right, then one caret short.
    for (const char* wrong : {
             "print(1) # expect: 2",
             "print(1)",
             "dim a = 1 # expect: 1",
             "missing",
             "dim a\n# run error 7",
             "missing\n# run error 11",
             "missing\n# compile error 7",
             " missing\n# ^^^^^^^ run error 7",
             " missing\n#^^^^^^ run error 7",
         }) {
        EXPECT_NE(checkScriptCase({"wrong", wrong}), "") << wrong;
    }
}

} // namespace

/*
 * Runs the language's script cases in a process where the fixture has already loaded the plugins.
 */
#include "tests/modules/together.h"
#include "tests/support/script/script_case.h"

namespace {

TEST_F(Together, TheLanguageWorksBesideThePlugins)
{
    for (const support::ScriptCase& script :
         support::loadScriptCases(KORVANE_SOURCE_DIR "/tests/engine/language/scripts")) {
        EXPECT_EQ(support::checkScriptCase(script), "") << script.name;
    }
}

} // namespace

/*
 * Sets up two script suites, built during static initialization, from a folder and a Markdown
 * page.
 */
#include "tests/support/script/script_suite.h"

namespace {

const support::ScriptSuite scripts("ValueMembers", "tests/engine/builtins/scripts");
const support::ScriptSuite manual("ValuesManual", "docs/values.md");

} // namespace

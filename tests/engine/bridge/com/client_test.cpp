/*
 * Builds two global script suites, one from a folder, one from a page.
 */
#include "tests/support/script/script_suite.h"

namespace {

const support::ScriptSuite scripts("ComClient", "tests/engine/bridge/com/scripts");
const support::ScriptSuite manual("ComPage", "docs/bridges/com.md");

} // namespace

#include "tests/support/script/script_suite.h"

namespace {

const support::ScriptSuite scripts("System", "tests/engine/system/scripts");
// How paths are written differs between the systems.
const support::ScriptSuite paths("SystemPaths", "tests/engine/system/scripts/" SYSTEM_PATHS);
const support::ScriptSuite manual("SystemManual", "docs/system-classes.md");

} // namespace

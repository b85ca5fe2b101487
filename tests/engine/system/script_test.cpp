#include "tests/support/script/script_suite.h"

namespace {

const support::ScriptSuite scripts("System", "tests/engine/system/scripts");
const support::ScriptSuite manual("SystemManual", "docs/system-classes.md");

} // namespace

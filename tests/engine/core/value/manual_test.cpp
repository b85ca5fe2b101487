#include "tests/support/script/script_suite.h"

namespace {

const support::ScriptSuite manual("TypesPage", "docs/types.md");

} // namespace

#pragma once

#include "engine/object/model/error.h"

#include "engine/core/string.h"

namespace Korvane {

class TScript;

// Adds what the text declares and does to the script. The first error ends the compile; what came
// before the statement that holds it stays in the script.
tErrorInfo compile(TScript& script, const TString& text);

// Compiles the named file, or failing that the name with ".kvx" added. A file that the script has
// compiled before, or is compiling, is left alone.
tErrorInfo compileFile(TScript& script, std::u16string_view name);

} // namespace Korvane

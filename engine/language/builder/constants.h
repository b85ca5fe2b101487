#pragma once

#include "engine/language/syntax/syntax.h"

// Runs what needs no script. Errors are lost, and leave undef.
namespace Korvane {

// The term is made of constants and operators only.
TValue evaluateConstant(const tTerm& term);
// The initial value of a declaration whose terms are such.
TValue evaluateConstant(const tDeclaration& declaration);

} // namespace Korvane

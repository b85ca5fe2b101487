#pragma once

#include "engine/language/syntax/syntax.h"

namespace Korvane {

// Whether the term is constant, given what is known of its operands.
bool isConstant(const tTerm& term);

// Replaces the constant operands in the term by their values; the term itself stays. An error in
// such an operand is lost, and leaves undef.
void foldOperands(tTerm& term);
// Likewise, but replaces the term as well. It may be null.
void fold(TTermPointer& term);

// The value of a constant whose terms have been folded, or undef if only a run can tell.
TValue constantValue(const tDeclaration& declaration);

} // namespace Korvane

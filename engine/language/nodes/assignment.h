#pragma once

#include "engine/language/nodes/operand.h"
#include "engine/language/syntax/syntax.h"

namespace Korvane {

TExpTermPointer makeAssign(const tSourcePos& position, tLocalOrTerm target, tOperand source);

// target = left `operation` right, for a local target and an operation that has a compound
// assignment, or %, ^, << or >>.
TExpTermPointer makeAssignResult(const tSourcePos& position, tLocalOperand target,
                                 TermKind operation, tLocalOrTerm left, tOperand right);

// target = target `operation` operand. If the target is written out twice, `reader` is the second
// mention, where a failed reading is reported; otherwise it is null.
TExpTermPointer makeCompoundAssign(const tSourcePos& position, TermKind operation,
                                   tLocalOrTerm target, TExpTermPointer reader, tOperand operand);

// ++ and --, before or behind the target.
TExpTermPointer makeStep(const tSourcePos& position, TermKind kind, tLocalOrTerm target);

} // namespace Korvane

#pragma once

#include "engine/language/nodes/names.h"
#include "engine/language/nodes/operand.h"
#include "engine/language/syntax/syntax.h"

namespace Korvane {

// An arithmetic, bitwise or comparing operator.
TExpTermPointer makeBinary(const tSourcePos& position, TermKind kind, tOperand left,
                           tOperand right);
// The same where one operand is a member with a known slot.
TExpTermPointer makeBinary(const tSourcePos& position, TermKind kind, tMemberOperand left,
                           tOperand right);
TExpTermPointer makeBinary(const tSourcePos& position, TermKind kind, tOperand left,
                           tMemberOperand right);
// A sign, a negation or a math word.
TExpTermPointer makeUnary(const tSourcePos& position, TermKind kind, TExpTermPointer operand);
// && and ||.
TExpTermPointer makeLogical(const tSourcePos& position, TermKind kind, TExpTermPointer left,
                            TExpTermPointer right);
// `left comparison right` && other, or ||.
TExpTermPointer makeLogicalComparison(const tSourcePos& position, TermKind kind,
                                      TermKind comparison, tOperand left, tOperand right,
                                      TExpTermPointer other);
TExpTermPointer makeCast(const tSourcePos& position, TValueType type, TExpTermPointer operand);

// condition ? alternatives, where the alternatives are the items of a list, or else one term whose
// value has the two as its elements.
TExpTermPointer makeCondition(const tSourcePos& position, TExpTermPointer condition,
                              TExpTermList alternatives);

} // namespace Korvane

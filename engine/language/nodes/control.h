#pragma once

#include "engine/language/nodes/operand.h"
#include "engine/language/runtime/block.h"
#include "engine/language/syntax/syntax.h"

#include <optional>

// The statements that decide what runs next. A loop without its condition runs nothing at all.
namespace Korvane {

// A branch of an `if` or a case of a `switch`. Without a term it is always taken.
struct tExpBranch {
    TExpTermPointer term;
    TExpScopePointer body;
};

TExpressionPointer makeIf(const tSourcePos& position, std::vector<tExpBranch> branches);
// `if (left comparison right)`, where `otherwise` is the block of its one `else`, or null. It
// stands in for makeIf() over a node of the comparison, and evaluates the operands as that would.
TExpressionPointer makeIfComparison(const tSourcePos& position, TermKind comparison, tOperand left,
                                    tOperand right, TExpScopePointer body,
                                    TExpScopePointer otherwise);
// `labels` holds for each case the constant of its label, or null for a case without one such as
// `default`; it is empty unless each label is one or the other.
TExpressionPointer makeSwitch(const tSourcePos& position, TExpTermPointer subject,
                              std::vector<tExpBranch> cases, std::vector<const TValue*> labels);

TExpressionPointer makeWhile(const tSourcePos& position, TExpTermPointer condition,
                             TExpScopePointer body, bool testsFirst);
// A loop over a comparison, which stands in for makeWhile() over a node of the comparison.
TExpressionPointer makeWhileComparison(const tSourcePos& position, TermKind comparison,
                                       tOperand left, tOperand right, TExpScopePointer body,
                                       bool testsFirst);

// In these two the header belongs to the body's block. Any term may be null.
TExpressionPointer makeFor(const tSourcePos& position, TExpTermPointer declaration,
                           TExpTermPointer condition, TExpTermPointer step, TExpScopePointer body);
// A `for` whose condition compares a local variable with a local or constant int, and whose step
// adds a local or constant int to the same variable, or takes it away. While all are ints, the loop
// counts without asking the condition and the step, which it keeps for every other case.
struct tCounting {
    // One of less, lessEqual, greater and greaterEqual.
    TermKind comparison;
    uint32_t counter;
    // A local bound, or a term that the loop is given, or else the constant one.
    std::optional<uint32_t> boundSlot = std::nullopt;
    bool boundIsTerm = false;
    int32_t bound = 0;
    // A local step, taken away if `subtracts`, or else the constant one.
    std::optional<uint32_t> stepSlot = std::nullopt;
    bool subtracts = false;
    int32_t step = 0;
};
// A bound that is a term is a node of its own beside the condition, which the loop evaluates once
// in each round, as the condition would.
TExpressionPointer makeCountingFor(const tSourcePos& position, TExpTermPointer declaration,
                                   TExpTermPointer condition, TExpTermPointer step,
                                   TExpScopePointer body, const tCounting& counting,
                                   TExpTermPointer bound);
// With `countsRounds` the variable is a list, which is given the element and its position. A list
// of two may come as its two variables instead, which take them as the list would.
TExpressionPointer makeForEach(const tSourcePos& position, TExpTermPointer collection,
                               TExpTermPointer variable, bool countsRounds, TExpScopePointer body);
TExpressionPointer makeForEach(const tSourcePos& position, TExpTermPointer collection,
                               TExpTermPointer element, TExpTermPointer elementPosition,
                               TExpScopePointer body);

// The value may be null.
TExpressionPointer makeReturn(const tSourcePos& position, TExpTermPointer value,
                              uint32_t resultSlot);
// Returns the value of the local variable in the slot.
TExpressionPointer makeReturnLocal(const tSourcePos& position, uint32_t slot, uint32_t resultSlot);
TExpressionPointer makeBreak(const tSourcePos& position);

} // namespace Korvane

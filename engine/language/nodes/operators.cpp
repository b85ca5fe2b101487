/*
 * Evaluates operators as nodes of the expression tree. The make functions at the end pick the
 * node's class while the tree is built, so that the operation and the common kinds of operand are
 * fixed in the type and need no choice at run time. A node then answers evaluate() with a value or
 * test() with its truth, and conditions and logical operators ask their operands through test().
 * Failure is recorded in the frame and not in the result, so a caller has to ask frame.failed()
 * before it relies on an answer.
 */
#include "engine/language/nodes/operators.h"

#include "engine/language/nodes/operations.h"

namespace Korvane {
namespace {

template <typename Operation, typename Left, typename Right>
class TExpBinary final : public TExpTerm {
public:
    TExpBinary(const tSourcePos& position, Left left, Right right)
        : TExpTerm(position), left(std::move(left)), right(std::move(right))
    {}

    TValue evaluate(tFrame& frame) const override { return calculate(frame); }

    bool test(tFrame& frame) const override
    {
        // A comparison yields a plain bool, which is passed on without being wrapped in a TValue.
        // An arithmetic result has to be asked for its truth.
        if constexpr (std::same_as<Result, bool>)
            return calculate(frame);
        else
            return evaluate(frame).isTrue();
    }

private:
    using Result = decltype(Operation::apply(TValue(), TValue()));

    // The operation decides which operand runs first: in `f() - g()` it is g, in `f() == g()` it
    // is f. If the first one fails, the second is not evaluated, and the result is an empty TValue
    // or false.
    [[gnu::always_inline]] Result calculate(tFrame& frame) const
    {
        return tInOrder<Operation>::apply(frame, left, right);
    }

    const Left left;
    const Right right;
};

using UnaryOperation = TValue (*)(const TValue&);

UnaryOperation unaryOperation(TermKind kind)
{
    switch (kind) {
    case TermKind::negate:
        return TValue::negate;
    case TermKind::bitNot:
        return TValue::bitNot;
    case TermKind::sqr:
        return TValue::sqr;
    case TermKind::abs:
        return TValue::abs;
    case TermKind::sin:
        return TValue::sin;
    case TermKind::cos:
        return TValue::cos;
    case TermKind::tan:
        return TValue::tan;
    case TermKind::asin:
        return TValue::asin;
    case TermKind::acos:
        return TValue::acos;
    case TermKind::atan:
        return TValue::atan;
    // Every kind without a case of its own becomes logical not, so a new unary operator needs a
    // case here.
    default:
        return TValue::logicalNot;
    }
}

class TExpUnary final : public TExpTerm {
public:
    TExpUnary(const tSourcePos& position, UnaryOperation operation, TExpTermPointer operand)
        : TExpTerm(position), operation(operation), operand(std::move(operand))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        const TValue value = operand->evaluate(frame);
        return frame.failed() ? TValue() : operation(value);
    }

    bool test(tFrame& frame) const override
    {
        const TValue value = operand->evaluate(frame);
        // The node does not keep the operator's kind, so logical not is recognised by its
        // function. For a Boolean operand the answer is then found without calling the operation.
        if (operation == TValue::logicalNot && value.isBool())
            return !value.asBool();
        return !frame.failed() && operation(value).isTrue();
    }

private:
    const UnaryOperation operation;
    const TExpTermPointer operand;
};

// Evaluates && and || to a Boolean, not to the value of the operand that settled it.
class TExpLogical final : public TExpTerm {
public:
    // `decisive` is the truth of the left operand that makes the right one needless.
    TExpLogical(const tSourcePos& position, bool decisive, TExpTermPointer left,
                TExpTermPointer right)
        : TExpTerm(position), left(std::move(left)), right(std::move(right)), decisive(decisive)
    {}

    TValue evaluate(tFrame& frame) const override { return test(frame); }

    bool test(tFrame& frame) const override
    {
        // For || the decisive truth is true: a left operand that is true ends the evaluation, and
        // one that is false hands the answer to the right. For && it is the other way round. A
        // failure on the left also keeps the right operand from running, and the truth returned
        // then has no meaning.
        return left->test(frame) == decisive || frame.failed() ? decisive : right->test(frame);
    }

private:
    const TExpTermPointer left;
    const TExpTermPointer right;
    const bool decisive;
};

// left `comparison` right && other, or ||, which stands in for TExpLogical over the comparison's
// node.
template <typename Comparison, typename Left, typename Right>
class TExpLogicalComparison final : public TExpTerm {
public:
    TExpLogicalComparison(const tSourcePos& position, bool decisive, Left left, Right right,
                          TExpTermPointer other)
        : TExpTerm(position), left(std::move(left)), right(std::move(right)),
          other(std::move(other)), decisive(decisive)
    {}

    TValue evaluate(tFrame& frame) const override { return test(frame); }

    bool test(tFrame& frame) const override
    {
        // A comparison whose operand failed comes back as false. That settles &&, but || would go
        // on to the other term, so the frame has to be asked as well.
        const bool holds = tInOrder<Comparison>::apply(frame, left, right);
        return holds == decisive || frame.failed() ? decisive : other->test(frame);
    }

private:
    const Left left;
    const Right right;
    const TExpTermPointer other;
    const bool decisive;
};

class TExpCast final : public TExpTerm {
public:
    TExpCast(const tSourcePos& position, TValueType type, TExpTermPointer operand)
        : TExpTerm(position), operand(std::move(operand)), type(type)
    {}

    TValue evaluate(tFrame& frame) const override
    {
        TValue value = operand->evaluate(frame);
        // A value that already has the type is returned as it is, with its strictness unchanged.
        // Otherwise the change is made to the node's own result, not to the variable it may have
        // come from.
        if (value.type() != type && !frame.failed()) {
            value.setStrict(false);
            value.convertTo(type);
        }
        return value;
    }

private:
    const TExpTermPointer operand;
    const TValueType type;
};

// Takes either two alternatives, of which only the chosen one is evaluated, or a single one that
// has to yield an array of two elements. In the second form the whole array is evaluated before
// one element is picked.
class TExpCondition final : public TExpTerm {
public:
    TExpCondition(const tSourcePos& position, TExpTermPointer condition, TExpTermList alternatives)
        : TExpTerm(position), condition(std::move(condition)), alternatives(std::move(alternatives))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        // This doubles as the index of the alternative: 0 if the condition holds, 1 if not.
        const int32_t chosen = condition->test(frame) ? 0 : 1;
        if (frame.failed())
            return {};
        if (alternatives.size() == 2)
            return alternatives[chosen]->evaluate(frame);

        const TValue pair = alternatives.size() == 1 ? alternatives[0]->evaluate(frame) : TValue();
        if (frame.failed())
            return {};
        if (pair.count() != 2)
            frame.context.raiseError(Error::indexOutOfArray, position);
        // This is reached even after the error above. An array of three elements still gives
        // element 0 or 1, an array of one gives an empty value for index 1, and so does anything
        // that is not an array.
        return pair.isArray() ? pair.element(chosen).value_or(TValue()) : TValue();
    }

private:
    const TExpTermPointer condition;
    const TExpTermList alternatives;
};

} // namespace

// Each of the 17 operations is compiled for all nine pairs of operand kinds, which makes 153 node
// classes. A further kind of operand in the variant would raise that to 272.
TExpTermPointer makeBinary(const tSourcePos& position, TermKind kind, tOperand left, tOperand right)
{
    return withOperation(kind, [&]<typename Operation>(Operation) {
        return std::visit(
            [&]<typename Left, typename Right>(Left& first, Right& second) -> TExpTermPointer {
                return std::make_unique<TExpBinary<Operation, Left, Right>>(
                    position, std::move(first), std::move(second));
            },
            left, right);
    });
}

// Beside a member, only a local or a constant is worth a node of its own.
template <bool memberIsLeft>
TExpTermPointer makeBinaryWithMember(const tSourcePos& position, TermKind kind,
                                     tMemberOperand member, tOperand other)
{
    // Next to a general term the known slot is given up, and the member is evaluated through its
    // own node. The two operands keep their sides, which matters for operations such as minus.
    if (auto* term = std::get_if<tTermOperand>(&other)) {
        tTermOperand general = {std::move(member.term)};
        return memberIsLeft ? makeBinary(position, kind, std::move(general), std::move(*term))
                            : makeBinary(position, kind, std::move(*term), std::move(general));
    }
    return withOperation(kind, [&]<typename Operation>(Operation) {
        return std::visit(
            [&]<typename Other>(Other& chosen) -> TExpTermPointer {
                if constexpr (std::same_as<Other, tTermOperand>) {
                    // Terms have been dealt with above, so this branch is not reached. It is there
                    // because the visitor has to compile for each kind in the variant, and it
                    // avoids creating further node classes.
                    return nullptr;
                } else if constexpr (memberIsLeft) {
                    return std::make_unique<TExpBinary<Operation, tMemberOperand, Other>>(
                        position, std::move(member), std::move(chosen));
                } else {
                    return std::make_unique<TExpBinary<Operation, Other, tMemberOperand>>(
                        position, std::move(chosen), std::move(member));
                }
            },
            other);
    });
}

TExpTermPointer makeBinary(const tSourcePos& position, TermKind kind, tMemberOperand left,
                           tOperand right)
{
    return makeBinaryWithMember<true>(position, kind, std::move(left), std::move(right));
}

TExpTermPointer makeBinary(const tSourcePos& position, TermKind kind, tOperand left,
                           tMemberOperand right)
{
    // The member is passed first whichever side it stands on; the template argument tells that it
    // is the right operand.
    return makeBinaryWithMember<false>(position, kind, std::move(right), std::move(left));
}

TExpTermPointer makeUnary(const tSourcePos& position, TermKind kind, TExpTermPointer operand)
{
    return std::make_unique<TExpUnary>(position, unaryOperation(kind), std::move(operand));
}

TExpTermPointer makeLogical(const tSourcePos& position, TermKind kind, TExpTermPointer left,
                            TExpTermPointer right)
{
    // Any kind other than logicalOr is treated as &&.
    return std::make_unique<TExpLogical>(position, kind == TermKind::logicalOr, std::move(left),
                                         std::move(right));
}

TExpTermPointer makeLogicalComparison(const tSourcePos& position, TermKind kind,
                                      TermKind comparison, tOperand left, tOperand right,
                                      TExpTermPointer other)
{
    // Moving `other` inside the nested lambdas is sound because one call runs them for a single
    // combination of types.
    return withComparisonOperation(comparison, [&]<typename Comparison>(Comparison) {
        return std::visit(
            [&]<typename Left, typename Right>(Left& first, Right& second) -> TExpTermPointer {
                return std::make_unique<TExpLogicalComparison<Comparison, Left, Right>>(
                    position, kind == TermKind::logicalOr, std::move(first), std::move(second),
                    std::move(other));
            },
            left, right);
    });
}

TExpTermPointer makeCast(const tSourcePos& position, TValueType type, TExpTermPointer operand)
{
    return std::make_unique<TExpCast>(position, type, std::move(operand));
}

// The list should hold one or two alternatives. With any other number the condition is still
// tested, but no alternative is evaluated.
TExpTermPointer makeCondition(const tSourcePos& position, TExpTermPointer condition,
                              TExpTermList alternatives)
{
    return std::make_unique<TExpCondition>(position, std::move(condition), std::move(alternatives));
}

} // namespace Korvane

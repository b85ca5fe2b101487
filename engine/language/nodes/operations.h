#pragma once

#include "engine/core/value/value.h"
#include "engine/language/nodes/operand.h"
#include "engine/language/syntax/syntax.h"

// The operators with two operands, as types that nodes can be built around. Scripts rely on the
// order in which the operands are evaluated, and objects see which questions they are asked.
namespace Korvane {

template <TValue (*operation)(const TValue&, const TValue&)>
struct tArithmetic {
    static constexpr bool leftFirst = false;

    [[gnu::always_inline]] static TValue apply(const TValue& left, const TValue& right)
    {
        return operation(left, right);
    }
};

struct tEqual {
    static constexpr bool leftFirst = true;
    [[gnu::always_inline]] static bool apply(const TValue& left, const TValue& right)
    {
        return left.equals(right);
    }
};

struct tNotEqual {
    static constexpr bool leftFirst = false;
    [[gnu::always_inline]] static bool apply(const TValue& left, const TValue& right)
    {
        return !left.equals(right);
    }
};

struct tLess {
    static constexpr bool leftFirst = true;
    [[gnu::always_inline]] static bool apply(const TValue& left, const TValue& right)
    {
        return left.compare(right);
    }
};

struct tGreaterEqual {
    static constexpr bool leftFirst = false;
    [[gnu::always_inline]] static bool apply(const TValue& left, const TValue& right)
    {
        return !left.compare(right);
    }
};

struct tLessEqual {
    static constexpr bool leftFirst = false;

    [[gnu::always_inline]] static bool apply(const TValue& left, const TValue& right)
    {
        if (left.isInt() && right.isInt())
            return left.asInt() <= right.asInt();
        // Two floats, or a float and an int, are compared as two floats, as `<` and `==` would.
        if ((left.isFloat() || left.isInt()) && (right.isFloat() || right.isInt()))
            return left.toFloat() <= right.toFloat();
        return left.compare(right) || left.equals(right);
    }
};

struct tGreater {
    static constexpr bool leftFirst = false;

    [[gnu::always_inline]] static bool apply(const TValue& left, const TValue& right)
    {
        return !tLessEqual::apply(left, right);
    }
};

// Evaluates the operands in the order that the operation wants, and applies it. Where an operand
// fails, the answer is the empty result.
template <typename Operation>
struct tInOrder {
    using Result = decltype(Operation::apply(TValue(), TValue()));

    template <typename Left, typename Right>
    [[gnu::always_inline]] static Result apply(tFrame& frame, const Left& left, const Right& right)
    {
        if constexpr (Operation::leftFirst)
            return run<false>(frame, left, right);
        else
            return run<true>(frame, right, left);
    }

    template <bool swapped, typename First, typename Second>
    [[gnu::always_inline]] static Result run(tFrame& frame, const First& first,
                                             const Second& second)
    {
        auto&& one = evaluateBefore<Second>(first, frame);
        if (failedIn<First>(frame)) [[unlikely]]
            return {};
        auto&& other = second.evaluate(frame);
        if (failedIn<Second>(frame)) [[unlikely]]
            return {};
        return swapped ? Operation::apply(other, one) : Operation::apply(one, other);
    }
};

// Calls `use` with the operation of an operator that has a compound assignment.
template <typename Use>
auto withCompoundOperation(TermKind kind, Use use)
{
    switch (kind) {
    case TermKind::minus:
        return use(tArithmetic<TValue::minus>());
    case TermKind::mul:
        return use(tArithmetic<TValue::mul>());
    case TermKind::div:
        return use(tArithmetic<TValue::div>());
    case TermKind::pow:
        return use(tArithmetic<TValue::pow>());
    case TermKind::bitOr:
        return use(tArithmetic<TValue::bitOr>());
    case TermKind::bitAnd:
        return use(tArithmetic<TValue::bitAnd>());
    default:
        return use(tArithmetic<TValue::plus>());
    }
}

// Calls `use` with the operation of an arithmetic operator, with or without a compound assignment.
template <typename Use>
auto withArithmeticOperation(TermKind kind, Use use)
{
    switch (kind) {
    case TermKind::mod:
        return use(tArithmetic<TValue::mod>());
    case TermKind::bitXor:
        return use(tArithmetic<TValue::bitXor>());
    case TermKind::shiftLeft:
        return use(tArithmetic<TValue::shiftLeft>());
    case TermKind::shiftRight:
        return use(tArithmetic<TValue::shiftRight>());
    default:
        return withCompoundOperation(kind, use);
    }
}

// Calls `use` with the operation of a comparison.
template <typename Use>
auto withComparisonOperation(TermKind kind, Use use)
{
    switch (kind) {
    case TermKind::equal:
        return use(tEqual());
    case TermKind::notEqual:
        return use(tNotEqual());
    case TermKind::less:
        return use(tLess());
    case TermKind::greater:
        return use(tGreater());
    case TermKind::lessEqual:
        return use(tLessEqual());
    default:
        return use(tGreaterEqual());
    }
}

// Calls `use` with the operation of any of them.
template <typename Use>
auto withOperation(TermKind kind, Use use)
{
    if (isComparison(kind))
        return withComparisonOperation(kind, use);
    return withArithmeticOperation(kind, use);
}

} // namespace Korvane

#pragma once

#include "engine/language/runtime/expression.h"

#include <variant>

// Most operands are a local variable or a constant. The busiest nodes are templates over these
// three, and so reach the first two without a virtual call or a copy.
namespace Korvane {

// A local variable of the running function that is not a constant.
struct tLocalOperand {
    static constexpr bool runsCode = false;

    const TValue& evaluate(tFrame& frame) const { return frame.locals[slot]; }
    bool isAssignable() const { return true; }
    tPlace locate(tFrame& frame) const { return {.variable = peekWritable(frame)}; }
    const TValue* peek(tFrame& frame) const { return &frame.locals[slot]; }
    TValue* peekWritable(tFrame& frame) const { return &frame.locals[slot]; }
    IObject* peekObject(tFrame& frame) const { return TExpTerm::heldObject(peek(frame)); }

    void store(tFrame& frame, TValue&& value, TValue* readBack) const
    {
        frame.locals[slot].assign(std::move(value));
        if (readBack)
            *readBack = frame.locals[slot];
    }

    uint32_t slot;
};

struct tConstantOperand {
    static constexpr bool runsCode = false;

    const TValue& evaluate(tFrame&) const { return value; }
    const TValue* peek(tFrame&) const { return &value; }

    TValue value;
};

struct tTermOperand {
    static constexpr bool runsCode = true;

    TValue evaluate(tFrame& frame) const { return term->evaluate(frame); }
    bool isAssignable() const { return term->isAssignable(); }
    tPlace locate(tFrame& frame) const { return term->locate(frame); }
    const TValue* peek(tFrame& frame) const { return term->peek(frame); }
    TValue* peekWritable(tFrame& frame) const { return term->peekWritable(frame); }
    IObject* peekObject(tFrame& frame) const { return term->peekObject(frame); }

    void store(tFrame& frame, TValue&& value, TValue* readBack) const
    {
        term->store(frame, std::move(value), readBack);
    }

    TExpTermPointer term;
};

using tOperand = std::variant<tLocalOperand, tConstantOperand, tTermOperand>;
// For the places where a constant is too rare to be worth more code.
using tLocalOrTerm = std::variant<tLocalOperand, tTermOperand>;

// Evaluates an operand whose value has to outlast the evaluation of a `Next`. Only nodes of its own
// frame can change a local variable, so it is copied only if one of those follows.
template <typename Next, typename Operand>
[[gnu::always_inline]] inline decltype(auto) evaluateBefore(const Operand& operand, tFrame& frame)
{
    if constexpr (Next::runsCode && std::same_as<Operand, tLocalOperand>)
        return TValue(operand.evaluate(frame));
    else
        return operand.evaluate(frame);
}

template <typename Operand>
bool failedIn(const tFrame& frame)
{
    return Operand::runsCode && frame.failed();
}

} // namespace Korvane

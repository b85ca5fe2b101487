#pragma once

// Belongs to function.h: the way into a call, which the nodes of a call inline so that a call of a
// script's function is one frame of the machine's stack, not two.

#include "engine/core/scope_guard.h"
#include "engine/language/runtime/function.h"

namespace Korvane {

template <typename Bind>
[[gnu::always_inline]] inline TValue TExpFunction::enter(tFrame& frame, const tSourcePos& position,
                                                         Bind bindArguments) const
{
    tCallContext& context = frame.context;
    if (!context.admits(stackNeed, position))
        return {};
    frame.caller = context.frame;
    frame.callPosition = &position;
    const TScopedValue running(context.frame, &frame);

    // It answers whether the call may go on.
    if (!bindArguments())
        return {};
    if (resultDeclaration) {
        resultDeclaration->execute(frame);
        if (context.failed())
            return {};
    } else {
        frame.push({});
    }

    statements.runStatements(frame);
    // A `break` stays in force: it leaves the loop around the call of a local function.
    context.status.clear(Status::returning);
    return std::move(frame.locals[resultSlot]);
}

[[gnu::always_inline]] inline bool TExpFunction::bindPushedArguments(tFrame& frame,
                                                                     bool typesDropped) const
{
    // f(undef) is f().
    if (frame.declared == 1 && frame.locals[0].isUndef())
        frame.popTo(0);

    const uint32_t given = frame.declared;
    if (hasStrictParameter) [[unlikely]] {
        for (uint32_t i = 0; i < given; ++i) {
            TValue& local = frame.locals[i];
            if (parameters[i].blank.isStrict())
                local.assign(std::exchange(local, parameters[i].blank));
            else
                local.setStrict(false);
        }
    } else if (!typesDropped) {
        for (uint32_t i = 0; i < given; ++i)
            frame.locals[i].setStrict(false);
    }
    // Converting an argument to the type of its parameter cannot fail; declaring a parameter
    // without one can. Only plain parameters are bound so, and the function keeps their number.
    if (given < static_cast<uint32_t>(directParameters)) [[unlikely]] {
        for (size_t i = given; i < parameters.size() && !frame.failed(); ++i)
            parameters[i].declaration->execute(frame);
        return !frame.failed();
    }
    return true;
}

[[gnu::always_inline]] inline TValue TExpFunction::callDirectly(tFrame& caller,
                                                                const tCallee& callee,
                                                                const TExpTermList& arguments,
                                                                const tSourcePos& position)
{
    const TExpFunction& function = *callee.function;
    tFrame frame(caller.context, callee, function.localCount);
    // An argument drops its type while it is still at hand, so that binding it to a parameter
    // without one is nothing.
    for (const TExpTermPointer& argument : arguments) {
        frame.pushMade([&] {
            TValue value = argument->evaluate(caller);
            value.setStrict(false);
            return value;
        });
        if (caller.failed()) [[unlikely]]
            return {};
    }
    const auto bind = [&]() __attribute__((always_inline))
    {
        return function.bindPushedArguments(frame, true);
    };
    return function.enter(frame, position, bind);
}

} // namespace Korvane

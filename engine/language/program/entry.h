#pragma once

#include "engine/core/io/engine_lock.h"
#include "engine/language/program/script.h"
#include "engine/language/program/script_object.h"

// How native code, and the code of other scripts, gets into a script.
namespace Korvane {

// Runs `action(context)` in a new context of the script, for an object that the caller keeps
// alive. The thread holds the engine's lock. Answers the error that the context is left with.
template <typename Action>
tErrorInfo enterHeldScript(TScript& script, tCallContext* callerContext, Action action)
{
    tCallContext context(&script);
    action(context);
    tErrorInfo outcome = context.outcome();
    // The host of the calling script has not heard of it yet.
    outcome.set = callerContext && outcome && outcome.code != Error::stopped;
    return outcome;
}

// Runs `action(context)` for the object: in the caller's context if that belongs to the same
// script, and otherwise in a new one. Answers the error that the context is left with.
template <typename Action>
tErrorInfo enterScript(tBinding object, tCallContext* callerContext, Action action)
{
    const std::lock_guard entered(TEngineLock::engine());
    TScript* script = object.view->script();
    if (!script)
        return Error::missingObject;
    if (callerContext && callerContext->script == script) {
        const TObjectPointer held = object.self->holdFor(script);
        action(*callerContext);
        return callerContext->error;
    }

    const TObjectPointer held = object.self->holdFor(script);
    return enterHeldScript(*script, callerContext, action);
}

// The operations of IScope, for a script object as one of its classes shows it.
tReading getScriptProperty(tBinding object, const TString& name, const TValue& index,
                           tCaller caller);
Error setScriptProperty(tBinding object, const TString& name, const TValue& value,
                        const TValue& index, tCaller caller);
tErrorInfo callScriptMethod(tBinding object, const TString& name, const TValue& arguments,
                            TValue& result, tCaller caller);

// The short way of such a call from outside all scripts, by a caller that holds the object and the
// engine's lock: the arguments go straight into the frame, as `makeArgument(position)`
// answers them. Nothing if the call has to take the long way.
template <typename MakeArgument>
std::optional<Error> callScriptMethodDirectly(tBinding object, std::u16string_view name,
                                              size_t count, MakeArgument makeArgument,
                                              TValue& result)
{
    TScript* script = object.view->script();
    const TExpFunction* function = script ? object.view->findCalledFunction(name) : nullptr;
    if (!function || function->isPrivate() || !function->takesDirectly(count))
        return std::nullopt;
    const tErrorInfo outcome = enterHeldScript(*script, nullptr, [&](tCallContext& context) {
        static constexpr tSourcePos nowhere;
        const tCallee callee = {function, object};
        tFrame frame(context, callee, function->frameSize());
        for (size_t i = 0; i < count; ++i) {
            frame.pushMade([&] {
                TValue argument = makeArgument(i);
                argument.setStrict(false);
                return argument;
            });
        }
        result = function->callDirectly(frame, nowhere);
    });
    return outcome.code;
}

} // namespace Korvane

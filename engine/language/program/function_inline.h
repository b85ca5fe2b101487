#pragma once

// Belongs to function.h: the way into a call, which the nodes of a call inline so that a call of a
// script's function is one frame of the machine's stack, not two.

#include "engine/core/scope_guard.h"
#include "engine/language/program/function.h"
#include "engine/language/program/global_object.h"
#include "engine/language/program/script.h"
#include "engine/language/program/script_object.h"

namespace Korvane {

template <bool isAdmitted, typename Bind>
[[gnu::always_inline]] inline TValue TExpFunction::enter(tFrame& frame, const tSourcePos& position,
                                                         Bind bindArguments, size_t first) const
{
    tCallContext& context = frame.context;
    if (!isAdmitted && !context.admits(stackNeed, position))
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

    statements.runStatements(frame, first);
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

[[gnu::always_inline]] inline TValue TExpFunction::runPushed(tFrame& frame,
                                                             const tSourcePos& position) const
{
    const auto bind = [&]() __attribute__((always_inline))
    {
        return bindPushedArguments(frame, false);
    };
    return enter<true>(frame, position, bind);
}

// The general search asks the owner, its foreign base, the global object and then the classes
// named by `using`; only the first and the third are remembered.
[[gnu::always_inline]] inline const TExpFunction::tHandler*
TExpFunction::findHandler(const TScript& script, const TExpClass& ownerClass,
                          const TString& memberName) const
{
    if (const tHandler* known = handlers.find(tHandlerProbe{&ownerClass, memberName})) [[likely]] {
        return known;
    }
    return learnHandler(script, ownerClass, memberName);
}

[[gnu::always_inline]] inline TValue TExpFunction::fireDirectly(tFrame& caller,
                                                                const tCallee& callee,
                                                                const TExpTermList& arguments,
                                                                const tSourcePos& position)
{
    // The host's calls, too, come from no place in the text.
    static constexpr tSourcePos nowhere;
    tCallContext& context = caller.context;
    // The arguments go into the frame before anybody knows whose it is, so they must fit into the
    // room that every frame has.
    static_assert(mostFiredDirectly <= tFrame::inlineCapacity);
    tCallee target;
    tFrame frame(context, target, 0);
    for (const TExpTermPointer& argument : arguments) {
        frame.pushMade([&] { return argument->evaluate(caller); });
        if (caller.failed()) [[unlikely]]
            return {};
    }

    const tBinding source = callee.binding;
    IObject* const receiver = source.self->eventTarget().owner.get();
    const TExpClass* ownerClass = receiver ? scriptClassOf(*receiver) : nullptr;
    const tHandler* handler =
        ownerClass && source.view == scriptClassOf(*source.self)
            ? callee.function->findHandler(*context.script, *ownerClass,
                                           source.self->eventTarget().memberName)
            : nullptr;
    const uint32_t count = frame.declared;
    if (!handler || !handler->function->takesDirectly(count) ||
        handler->function->localCount > tFrame::inlineCapacity) {
        return callee.function->fireAsOne(frame, source, position);
    }

    // The event may go on, and so may its handler, which comes from no place: one test asks both.
    const TExpFunction& function = *handler->function;
    if (!context.admitsAtOnce(function.stackNeed)) [[unlikely]] {
        if (!context.admits(0, position) || !context.admits(function.stackNeed, nowhere))
            return {};
    }
    auto& receivingObject = static_cast<TObjectScript&>(*receiver);
    // The handler may release the object that it runs for.
    const TObjectPointer held = receivingObject.holdFor(context.script.get());
    TObjectScript& owner = handler->isGlobal ? context.script->globalObject() : receivingObject;
    target = {&function, bindingOf(owner)};
    return function.runPushed(frame, nowhere);
}

} // namespace Korvane

/*
 * Runs the functions, accessors, class bodies and events of a script. A call with its arguments as
 * one value is sorted by kind in call(), and whatever has statements to run goes through enter(),
 * which admits the call, binds the arguments in the frame and runs the body. Events have no body:
 * they look for a handler in the owner of the object, either by a remembered entry or by the
 * general search with the arguments packed into one value. Class bodies may first declare a
 * template of plain members without a frame.
 */
#include "engine/language/program/function.h"

#include "engine/language/program/function_inline.h"
#include "engine/language/program/global_object.h"
#include "engine/language/program/script.h"

namespace Korvane {

TExpFunction::TExpFunction(const TExpClass& owner, Kind kind, tMemberDecl declaration)
    : owner(owner), functionKind(kind), statements(declaration.position),
      listing(std::move(declaration))
{}

const TExpFunction* TExpFunction::accessor(Kind wanted) const
{
    return functionKind == wanted ? this : partner;
}

void TExpFunction::link(TExpFunction& otherAccessor)
{
    // Both directions are needed, because a class keeps just one accessor for each property slot
    // and reaches the other through it.
    partner = &otherAccessor;
    otherAccessor.partner = this;
}

TValue TExpFunction::callDirectly(tFrame& frame, const tSourcePos& position) const
{
    const auto bind = [&]() __attribute__((always_inline))
    {
        // True because the arguments were pushed without their types, which saves a pass over
        // them.
        return bindPushedArguments(frame, true);
    };
    return enter(frame, position, bind);
}

TValue TExpFunction::call(tCallContext& context, const tCallee& callee, const TValue& arguments,
                          const tSourcePos& position)
{
    const TExpFunction& function = *callee.function;
    size_t first = 0;
    bool isAdmitted = false;
    switch (function.functionKind) {
    case Kind::event:
        return function.fireEvent(context, callee.binding, arguments, position);
    case Kind::getter:
    case Kind::setter:
        return function.callAsProperty(context, callee.binding, arguments, position);
    case Kind::staticConstructor:
        // Variables left from an earlier run would otherwise still be declared when the statements
        // declare them again.
        callee.binding.self->variables().clear();
        callee.binding.self->variables().declare(TLayout::resultSlot, {}, MemberFlag::declared);
        break;
    case Kind::classBody:
        // A body with nothing to run, as that of a class that only has functions, takes only its
        // room on the stack, and the members of its template take no frame; a debugger that
        // follows the run stops at each statement and at the end all the same.
        if (context.tracer) [[unlikely]]
            break;
        if (function.hasNothingToRun()) {
            // The answer can be ignored, as nothing runs either way; a refusal stays in the
            // context as its error.
            context.admits(function.stackNeed, position);
            return {};
        }
        if (!function.plainMembers.empty()) {
            // Asked before the template touches the object, so that a refused call declares
            // nothing.
            if (!context.admits(function.stackNeed, position))
                return {};
            // With five statements of which the first three are plain, this is 3 and the frame
            // starts at the fourth; with all five plain it is 5 and no frame is made.
            first = function.declarePlainMembers(*callee.binding.self, arguments);
            if (first == function.statements.statements.size())
                return {};
            isAdmitted = true;
        }
        break;
    case Kind::plain:
        break;
    }

    tFrame frame(context, callee, function.localCount);
    if (function.functionKind == Kind::classBody)
        frame.arguments = &arguments;
    const auto bind = [&] {
        if (!function.parameterList)
            return true;
        // Without arguments the list declares its parameters by itself; otherwise it takes a copy,
        // since the caller's value is const.
        if (arguments.isUndef())
            function.parameterList->execute(frame);
        else
            function.parameterList->store(frame, TValue(arguments), nullptr);
        return !frame.failed();
    };
    return isAdmitted ? function.enter<true>(frame, position, bind, first)
                      : function.enter(frame, position, bind);
}

void TExpFunction::takePlainMembers()
{
    plainMembers.clear();
    // Parameters and the result are declared before the first statement, so a template that ran
    // ahead of them would change the order.
    if (parameterList || resultDeclaration)
        return;
    for (const TExpressionPointer& statement : statements.statements) {
        std::optional<tPlainMember> member = statement->plainMember();
        // Stops at the first other statement, even if plain ones follow, so that an index into the
        // template is also the index of its statement.
        if (!member)
            return;
        plainMembers.push_back(std::move(*member));
    }
}

// As each declaration would do, up to one whose variable the object has already, which is left
// to raise its error.
size_t TExpFunction::declarePlainMembers(TObjectScript& object, const TValue& arguments) const
{
    tVariableTable& variables = object.variables();
    for (size_t i = 0; i < plainMembers.size(); ++i) {
        const tPlainMember& member = plainMembers[i];
        TValue value = member.value;
        if (member.takesArguments && !arguments.isUndef())
            value.assign(arguments);
        // If the second member is there already, this answers 1, and the body goes on with that
        // very statement.
        if (!variables.declare(member.slot, std::move(value), member.flags))
            return i;
    }
    return plainMembers.size();
}

TValue TExpFunction::callAccessor(tCallContext& context, const tCallee& callee,
                                  std::span<const TValue> arguments, const tSourcePos& position)
{
    tFrame frame(context, callee, callee.function->localCount);
    return callee.function->enter(frame, position, [&] {
        // The arguments become the first locals in their order: for a setter the value, then the
        // index.
        for (const TValue& argument : arguments)
            frame.push(argument);
        return true;
    });
}

// Called by its name, an accessor tells from the length of the list whether to read or to write.
TValue TExpFunction::callAsProperty(tCallContext& context, tBinding object, const TValue& arguments,
                                    const tSourcePos& position) const
{
    std::vector<TValue> given;
    // Elements after the second are ignored. One element reads with it as the index; two write the
    // first at the index given by the second.
    for (int32_t i = 0, count = std::min(arguments.count(), 2); i < count; ++i)
        given.push_back(arguments.element(i).value_or(TValue()));
    const TExpFunction* chosen = accessor(given.size() == 2 ? Kind::setter : Kind::getter);
    if (given.empty() || !chosen)
        return {};
    return callAccessor(context, {chosen, object}, given, position);
}

TValue TExpFunction::fireEvent(tCallContext& context, tBinding source, const TValue& arguments,
                               const tSourcePos& position) const
{
    TValue result;
    // An object that is seen through `base` has no events.
    if (source.view == scriptClassOf(*source.self) && context.admits(0, position)) {
        // The event has no statements of its own, hence the need of 0 above.
        const tCaller caller = {&context, Access::probe};
        context.adopt(source.self->eventTarget().fire(listing.name, arguments, result, caller),
                      position);
    }
    return result;
}

[[gnu::noinline]] const TExpFunction::tHandler*
TExpFunction::learnHandler(const TScript& script, const TExpClass& ownerClass,
                           const TString& memberName) const
{
    // The short way runs the handler in the current context, so an owner from another script is
    // left to the general search.
    if (ownerClass.script() != &script)
        return nullptr;
    const TString name = eventHandlerName(memberName, listing.name);
    tHandler found = {ownerClass.findFunction(name), false};
    // A foreign base comes before the global object in the general search, so with one the global
    // handler must not be chosen here.
    if (!found.function && !ownerClass.foreignBase() && &ownerClass != &script.globalClass())
        found = {script.globalClass().findFunction(name), true};
    // A failure is not remembered: the global class grows with each compile and may gain the
    // handler later.
    if (!found.function)
        return nullptr;
    handlers.add({&ownerClass, memberName}, found);
    // Looked up again to answer a pointer to the remembered entry, as `found` ends with this call.
    return handlers.find(tHandlerProbe{&ownerClass, memberName});
}

TValue TExpFunction::fireFromCall(tFrame& caller, const tCallee& callee,
                                  const TExpTermList& arguments, const tSourcePos& position)
{
    return fireDirectly(caller, callee, arguments, position);
}

TValue TExpFunction::fireAsOne(tFrame& frame, tBinding source, const tSourcePos& position) const
{
    const uint32_t count = frame.declared;
    TValue packed;
    if (count == 1) {
        // A lone argument is passed on unwrapped, so three arguments arrive as an array of three,
        // one as itself and none as an empty value. The locals are moved from and must not be read
        // afterwards.
        packed = std::move(frame.locals[0]);
    } else if (count > 1) {
        TArray array;
        array.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            array.append(std::move(frame.locals[i]));
        packed = std::move(array);
    }
    return fireEvent(frame.context, source, packed, position);
}

} // namespace Korvane

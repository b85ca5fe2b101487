/*
 * Builds and runs the nodes that call something: functions by name, local and base functions,
 * methods of a value, static functions through a class, and constructors by way of `new`. A call
 * by name or of a method first seeks a function of the script, remembered per class, and hands it
 * the argument terms, which are evaluated on the way in. Where none is found, the arguments become
 * one value, and a built-in method or a full lookup by name takes over. Errors are left in the
 * frame, so evaluation stops at the next check and yields undef. The make functions at the end
 * choose the quicker nodes from what is known when the tree is built.
 */
#include "engine/language/nodes/calls.h"

#include "engine/language/nodes/list.h"
#include "engine/language/nodes/names.h"
#include "engine/language/program/function_inline.h"
#include "engine/language/program/global_object.h"

#include <algorithm>

namespace Korvane {

// Gives the arguments the form of one value: f(1, 2) goes through evaluateAll(), f(3) passes the 3
// itself and f() passes undef. A `whole` term stands for all the arguments at once and goes before
// the separate ones.
TValue TArguments::evaluate(tFrame& frame) const
{
    if (whole)
        return whole->evaluate(frame);
    if (separate.size() > 1)
        return evaluateAll(frame, separate);
    return separate.empty() ? TValue() : separate.front()->evaluate(frame);
}

// Tries the ways from the quickest to the most general: terms straight into the function, terms
// fired at an event, and all of them as one value. The callee must have a function, as it is used
// here without a test; the nodes check this first.
[[gnu::always_inline]] inline TValue TArguments::passTo(const tCallee& callee, tFrame& frame,
                                                        const tSourcePos& position) const
{
    if (areSeparate) [[likely]] {
        if (callee.function->takesDirectly(separate.size())) [[likely]]
            return TExpFunction::callDirectly(frame, callee, separate, position);
        if (callee.function->kind() == TExpFunction::Kind::event &&
            separate.size() <= TExpFunction::mostFiredDirectly) {
            return TExpFunction::fireFromCall(frame, callee, separate, position);
        }
    }
    return passAsOne(callee, frame, position);
}

[[gnu::always_inline]] inline bool TArguments::suitEvents() const
{
    return areSeparate && separate.size() <= TExpFunction::mostFiredDirectly;
}

// Tests nothing itself. The caller must have made sure that the callee is an event and that
// suitEvents() holds, as TExpCallEvent does.
[[gnu::always_inline]] inline TValue TArguments::fire(const tCallee& callee, tFrame& frame,
                                                      const tSourcePos& position) const
{
    return TExpFunction::fireDirectly(frame, callee, separate, position);
}

// The arguments are evaluated before the call begins, so if one of them fails, the function does
// not run at all.
[[gnu::noinline]] TValue TArguments::passAsOne(const tCallee& callee, tFrame& frame,
                                               const tSourcePos& position) const
{
    const TValue arguments = evaluate(frame);
    return frame.failed() ? TValue()
                          : TExpFunction::call(frame.context, callee, arguments, position);
}

namespace {

// Remembers which function of the script a name leads to from each class.
class TFunctionCache {
public:
    // Without a function if the call has to take the general way.
    tCallee find(tFrame& frame, tBinding object, const TString& name) const
    {
        // The class alone is the key, not the name, so one cache must always be asked for the same
        // name. Each node has a cache of its own and a name that never changes.
        const tMeaning* known = cache.find(object.view);
        const tMeaning meaning = known ? *known : learn(frame, *object.view, name);
        // A function found among the globals runs on the global object, not on the object that the
        // call started from.
        return {meaning.function, meaning.global ? bindingOf(*meaning.global) : object};
    }

private:
    struct tMeaning {
        const TExpFunction* function = nullptr;
        // Set if the function is not the object's own.
        TObjectScript* global = nullptr;
    };

    [[gnu::noinline]] tMeaning learn(tFrame& frame, const TExpClass& view,
                                     const TString& name) const
    {
        TScript& script = *frame.context.script;
        // Nothing is remembered for a class of another script, so each such call comes back here
        // and then takes the general way.
        if (view.script() != &script)
            return {};
        tMeaning meaning = {view.findFunction(name)};
        // The object's own class goes first, then the global one. A class with a foreign base
        // skips the globals, since the base may have the name, and only the full lookup asks it.
        if (!meaning.function && !view.foreignBase())
            meaning = {script.globalClass().findFunction(name), &script.globalObject()};
        // A name that led to no function is remembered too, so the next call from the same class
        // goes to the general way without searching again.
        cache.add(&view, meaning);
        return meaning;
    }

    TInlineCache<tMeaning> cache;
};

void callByLookup(const TLookup& lookup, tFrame& frame, const TValue& arguments, TValue& result,
                  const tSourcePos& position)
{
    if (!lookup.call(arguments, result))
        frame.context.raiseError(Error::functionNotFound, position);
}

// name(arguments), where no local function has the name. The node keeps what the name leads to for
// the class of the caller; a name that leads to no function of a script is looked up in full.
class TExpCallByName : public TExpTerm {
public:
    TExpCallByName(const tSourcePos& position, TString name, TArguments arguments)
        : TExpTerm(position), name(std::move(name)), arguments(std::move(arguments))
    {}

protected:
    tCallee find(tFrame& frame) const { return cache.find(frame, frame.callee.binding, name); }

    [[gnu::noinline]] TValue callSlowly(tFrame& frame) const
    {
        TValue result;
        // Evaluated before the name is looked up, so an unknown function is reported only after
        // the arguments have had their effects.
        const TValue values = arguments.evaluate(frame);
        if (!frame.failed()) {
            callByLookup({frame.context, name, position, frame.callee.binding, {}}, frame, values,
                         result, position);
        }
        return result;
    }

    const TString name;
    const TArguments arguments;

private:
    TFunctionCache cache;
};

class TExpCallFunction final : public TExpCallByName {
public:
    using TExpCallByName::TExpCallByName;

    TValue evaluate(tFrame& frame) const override
    {
        const tCallee callee = find(frame);
        return callee.function ? arguments.passTo(callee, frame, position) : callSlowly(frame);
    }
};

// The same, with the event's way inline code instead of the call's, so that an event that the class
// fires is one frame of the machine's stack. Any other function that the name leads to takes the
// general way of a call.
class TExpCallEvent final : public TExpCallByName {
public:
    using TExpCallByName::TExpCallByName;

    TValue evaluate(tFrame& frame) const override
    {
        const tCallee callee = find(frame);
        if (callee.function && callee.function->kind() == TExpFunction::Kind::event &&
            arguments.suitEvents()) [[likely]] {
            return arguments.fire(callee, frame, position);
        }
        return callOtherwise(frame, callee);
    }

private:
    // passTo() is forced inline wherever it is used, so this call is kept out of line to leave
    // evaluate() with the event's code alone.
    [[gnu::noinline]] TValue callOtherwise(tFrame& frame, const tCallee& callee) const
    {
        return callee.function ? arguments.passTo(callee, frame, position) : callSlowly(frame);
    }
};

class TExpCallLocal final : public TExpTerm {
public:
    TExpCallLocal(const tSourcePos& position, const TExpFunction& function, uint32_t hops,
                  uint32_t declared, TArguments arguments)
        : TExpTerm(position), function(function), hops(hops), declared(declared),
          arguments(std::move(arguments))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        // With no hops, the function gets the running frame as its outer one. Each hop moves on to
        // the frame that the function reached so far has as its own outer one. The chain must be
        // at least `hops` long, as its frames are followed without a test.
        tOuterLink link = {&frame, declared};
        for (uint32_t i = 0; i < hops; ++i)
            link = link.frame->callee.outer;
        // The smaller of the two counts: if the link reached carries 3 and this call 5, the
        // function gets 3. Without hops both are the same.
        link.declared = std::min(link.declared, declared);
        // The binding stays that of the caller, so a local function works on the same object as
        // the code around it.
        return arguments.passTo({&function, frame.callee.binding, link}, frame, position);
    }

private:
    // Held by reference, as in TExpCallBase, so the function has to outlive the node.
    const TExpFunction& function;
    const uint32_t hops;
    const uint32_t declared;
    const TArguments arguments;
};

class TExpCallBase final : public TExpTerm {
public:
    TExpCallBase(const tSourcePos& position, const tSourcePos& namePosition,
                 const TExpFunction& function, const TExpClass& view, TArguments arguments)
        : TExpTerm(position), namePosition(namePosition), function(function), view(view),
          arguments(std::move(arguments))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        // The object stays the same, but it is seen as `view`, so names called inside the function
        // are sought from that class. The function itself was fixed when the node was built, and
        // no overriding one is looked for.
        return arguments.passTo({&function, {&frame.self(), &view}}, frame, namePosition);
    }

private:
    const tSourcePos namePosition;
    const TExpFunction& function;
    const TExpClass& view;
    const TArguments arguments;
};

// The general way to call a method of any value.
class TMethod {
public:
    TMethod(tMethodName name, const tSourcePos& dot)
        : name(std::move(name)), builtIns(findValueMethod(this->name.name)), dot(dot)
    {}

    bool isBuiltIn() const { return builtIns.anyType(); }

    // Asked when the node is built, when the owner's type is not known yet. So one type whose
    // method of this name changes its value is enough for a yes; types without such a method have
    // a null entry.
    bool mayChangeOwner() const
    {
        return std::ranges::any_of(builtIns.entries, [](const tValueMethodEntry* entry) {
            return entry && entry->kind == ValueMethodKind::changes;
        });
    }

    TValue call(tFrame& frame, tReceiver owner, const TValue& arguments) const
    {
        TValue result;
        // The type of the value picks the entry. Without one, the value has to be an object, and
        // its own method of the name is called.
        const tValueMethodEntry* builtIn = builtIns[owner.value.type()];
        if (!builtIn) {
            callObject(frame, owner.value, arguments, result);
            return result;
        }
        // An entry without a function stands for call, propertyGet or propertySet, which find
        // their real goal by a name among the arguments.
        const Error error = builtIn->method
                                ? builtIn->method(owner, arguments, result)
                                : useByName(frame, builtIn->kind, owner.value, arguments, result);
        if (error != Error::ok)
            frame.context.raiseError(error, dot);
        return result;
    }

    // Has to stay above `builtIns`, whose initialiser reads this member because the constructor's
    // parameter has been moved from by then.
    const tMethodName name;
    const tEntriesByType<tValueMethodEntry>& builtIns;

private:
    // The owner comes by value, so this call has its own copy even if the script overwrites the
    // variable that the owner came from.
    [[gnu::noinline]] void callObject(tFrame& frame, TValue owner, const TValue& arguments,
                                      TValue& result) const
    {
        IObject* object = objectOf(owner);
        if (!object)
            return frame.context.raiseError(Error::missingObject, dot);
        callByLookup(
            {frame.context, name.name, name.position, object, accessTo(object, frame, name.access)},
            frame, arguments, result, name.position);
    }

    Error useByName(tFrame& frame, ValueMethodKind kind, TValue owner, const TValue& arguments,
                    TValue& result) const;

    const tSourcePos dot;
};

// All but the first of the arguments, as the arguments of a call are one value.
TValue restOf(const TValue& arguments, int32_t count)
{
    // Two arguments leave the second one bare, three leave a list of two, and one leaves an empty
    // list. So o.call("f", 1) passes 1, and o.call("f", 1, 2) passes a list of 1 and 2.
    if (count == 0)
        return {};
    if (count == 2)
        return arguments.element(1).value_or(TValue());
    TArray rest;
    for (int32_t i = 1; i < count; ++i)
        rest.append(arguments.element(i).value_or(TValue()));
    TValue value = std::move(rest);
    value.setStrict(true);
    return value;
}

// The methods call, propertyGet and propertySet.
[[gnu::noinline]] Error TMethod::useByName(tFrame& frame, ValueMethodKind kind, TValue owner,
                                           const TValue& arguments, TValue& result) const
{
    const int32_t count = arguments.count();
    const bool sets = kind == ValueMethodKind::propertySet;
    // propertySet needs at least a name and a value; the other two need only the name.
    if (arguments.isUndef() || (sets && count < 2))
        return Error::argumentsMismatch;
    // With a count of 0, the argument value is itself the name; otherwise the first element is.
    TString computed = (count ? arguments.element(0).value_or(TValue()) : arguments).toString();
    TValue rest = restOf(arguments, count);

    if (kind == ValueMethodKind::call) {
        // o.call("call", "call", ...) goes as deep as the list is long.
        if (frame.context.admits(0, dot)) {
            // The computed name goes through the built-in methods again, so o.call("propertyGet",
            // "x") works as well.
            const TMethod method({std::move(computed), dot, name.access}, dot);
            result = method.call(frame, {owner, false}, rest);
        }
        // Covers both an error of the inner call and a depth that was not admitted. call() raises
        // the code at the dot.
        return frame.context.error.code;
    }

    const TMemberName member(std::move(computed), dot, name.access);
    if (sets) {
        // With three arguments, as in o.propertySet("n", v, i), `rest` is a list of two: v is the
        // value and i stays as the argument of the property. With any other count, all of `rest`
        // is the value. The value is copied out before `rest` is overwritten.
        const TValue value = count == 3 ? *rest.element(0) : rest;
        rest = count == 3 ? *rest.element(1) : TValue();
        if (const Error refusal = member.write(frame, {owner, false}, value, rest);
            refusal != Error::ok) {
            return refusal;
        }
    }
    // propertySet comes here as well, after its write, so its result is what the member then
    // reads, which need not be the value given.
    tReading reading = member.read(frame, owner, rest, nullptr);
    result = std::move(reading.value);
    return reading.error;
}

// A method call in its general form. The owner is evaluated first; a script function found for its
// class gets the terms directly, and anything else goes through TMethod. If the method may need
// the variable itself, callInPlace() is used instead.
class TExpCallMethod : public TExpTerm {
public:
    TExpCallMethod(const tSourcePos& position, TExpTermPointer owner, tMethodName name,
                   TArguments arguments, bool argumentsHaveEffects)
        : TExpTerm(position), owner(std::move(owner)), method(std::move(name), position),
          arguments(std::move(arguments)),
          needsPlace(method.mayChangeOwner() || (method.isBuiltIn() && argumentsHaveEffects))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        if (needsPlace)
            return callInPlace(frame);
        TValue value = owner->evaluate(frame);
        return frame.failed() ? TValue() : callOn(frame, value);
    }

protected:
    [[gnu::always_inline]] TValue callOn(tFrame& frame, TValue& value) const
    {
        const tCallee callee = find(frame, heldObject(&value));
        return callee.function ? arguments.passTo(callee, frame, method.name.position)
                               : callSlowly(frame, value);
    }

    [[gnu::always_inline]] tCallee find(tFrame& frame, IObject* object) const
    {
        // If objects have a built-in method of this name, it wins over a script function, so no
        // function is sought and the general way is taken.
        TObjectScript* self =
            method.builtIns[TValueType::object] ? nullptr : scriptObjectOf(object);
        if (!self)
            return {};
        tCallee callee = cache.find(frame, bindingOf(*self), method.name.name);
        if (callee.function && callee.function->isPrivate() &&
            accessTo(object, frame, method.name.access).has(Access::outside)) {
            // Only this copy of the callee is cleared, and the call goes on to the general way,
            // which decides on the access. The cache keeps the function, because the access
            // depends on the object and on the calling frame and not on the class alone.
            callee.function = nullptr;
        }
        return callee;
    }

    [[gnu::noinline]] TValue callSlowly(tFrame& frame, TValue& value) const
    {
        const TValue values = arguments.evaluate(frame);
        return frame.failed() ? TValue() : method.call(frame, {value, false}, values);
    }

    [[gnu::noinline]] TValue callInPlace(tFrame& frame) const
    {
        tPlace place = owner->locate(frame);
        if (frame.failed())
            return {};
        // The owner is no variable, so there is nothing to change in place, and the value held is
        // used like any other.
        if (!place.variable)
            return callOn(frame, place.held);

        const TValue values = arguments.evaluate(frame);
        if (frame.failed())
            return {};
        // Opened only after the arguments have run. Their code may replace the owner or shorten
        // its list, so a pointer taken earlier could be stale. An element that is missing by now
        // is an error.
        const TValue::tElement element = place.open();
        if (element.value)
            return method.call(frame, {*element.value, true}, values);
        frame.context.raiseError(Error::indexOutOfArray, position);
        return {};
    }

    const TExpTermPointer owner;
    const TMethod method;
    const TArguments arguments;
    // Declared after `method`, which the constructor asks for it. A built-in also needs the place
    // if the arguments have effects, as it has to see the owner as they leave it.
    const bool needsPlace;
    TFunctionCache cache;
};

// local.name(arguments), where the local variable is one of the running function, no value has a
// built-in method of the name, and evaluating the arguments changes no variable. Nothing that runs
// before the call ends can then change the variable, so the call runs on the object that the
// variable holds without a copy of it. Any other case takes the general way of a method call.
class TExpCallOnLocal final : public TExpCallMethod {
public:
    using TExpCallMethod::TExpCallMethod;

    TValue evaluate(tFrame& frame) const override
    {
        const tCallee callee = find(frame, owner->peekObject(frame));
        if (callee.function) [[likely]]
            return arguments.passTo(callee, frame, method.name.position);
        // Only a lookup has happened so far and no term has been evaluated, so the general way can
        // start from the beginning.
        return TExpCallMethod::evaluate(frame);
    }
};

// local.pushBack(value), with one argument that cannot change the local variable. On a list without
// a type or a fixed size, it appends the value as the built-in method does, in place where the
// list has room. Any other case takes the general way of a method call.
class TExpPushBackOnLocal final : public TExpCallMethod {
public:
    // The arguments must be a single one, since single() is used without a test. It is read from
    // the member, as the parameter has been moved into the base class by then.
    TExpPushBackOnLocal(const tSourcePos& position, TExpTermPointer owner, uint32_t slot,
                        tMethodName name, TArguments arguments)
        : TExpCallMethod(position, std::move(owner), std::move(name), std::move(arguments), false),
          slot(slot), value(*this->arguments.single())
    {}

    TValue evaluate(tFrame& frame) const override
    {
        const TValue& variable = frame.locals[slot];
        if (!variable.isArray() || !variable.asArray().growsFreely()) [[unlikely]]
            return TExpCallMethod::evaluate(frame);
        TValue element = value.evaluate(frame);
        if (frame.failed())
            return {};
        // The list's kind was tested before the argument ran and is not tested again. That holds
        // only because the argument cannot change the variable.
        TValue& list = frame.locals[slot];
        // When appendInRoom() says no, it must have left the element whole, because append() then
        // takes it.
        if (!list.asArray().appendInRoom(element) && !list.asArray().append(std::move(element)))
            frame.context.raiseError(Error::wrongValue, position);
        list.syncArrayDefined();
        return {};
    }

private:
    const uint32_t slot;
    // Points into `arguments`, which owns the term and lives as long as the node.
    const TExpTerm& value;
};

// Name.name(arguments), where the name is no local variable and no built-in method has the name of
// the call. While the name is known to mean a class, the call goes to its static function by the
// class's own object, without making the object that the name evaluates to; any other case takes
// the general way of a method call.
class TExpCallThroughClass final : public TExpCallMethod {
public:
    using TExpCallMethod::TExpCallMethod;

    TValue evaluate(tFrame& frame) const override
    {
        IClass* const type = owner->peekClass(frame);
        TObjectScript* const statics = type ? bindingOf(type->staticBinding()).self : nullptr;
        if (statics) [[likely]] {
            // A private function is refused unless the access allows it, which the general way
            // asks.
            const tCallee callee = cache.find(frame, bindingOf(*statics), method.name.name);
            if (callee.function && !callee.function->isPrivate()) [[likely]]
                return arguments.passTo(callee, frame, method.name.position);
        }
        // Reached when the name means no class at the moment, when the class has no script object
        // for its statics, and when the function is missing or private. No argument has been
        // evaluated by then, so none runs twice.
        return TExpCallMethod::evaluate(frame);
    }
};

class TExpNew final : public TExpTerm {
public:
    TExpNew(const tSourcePos& position, TString path, IClass* type, TString memberName,
            TArguments arguments)
        : TExpTerm(position), path(std::move(path)), type(type),
          // The script keeps its own classes, one of which this node is a part of.
          heldType(dynamic_cast<TExpClass*>(type) ? nullptr : type),
          memberName(std::move(memberName)), arguments(std::move(arguments))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        tCallContext& context = frame.context;
        // Asked each time and before the arguments, so a path that is not admitted has no effects
        // at all.
        if (!context.script->globalObject().admitsPath(path)) {
            context.raiseError(Error::findingClassName, position);
            return {};
        }
        const TValue values = arguments.evaluate(frame);
        if (context.failed())
            return {};

        // An object goes into the target only together with a member name; without a name it is
        // null.
        const tEventTarget target = {memberName, memberName.isEmpty() ? nullptr : &frame.self()};
        TObjectPointer object = type->createInstance(values, target);
        if (!object) {
            context.raiseError(Error::creatingObject, position);
            return {};
        }
        // An object of this script's own class is initialised within the running context. Any
        // other runs through its own scope, and adopt() then carries the outcome over into this
        // context.
        if (const TExpClass* own = scriptClassOf(*object);
            own && own->script() == context.script.get())
            own->initialize(context, static_cast<TObjectScript&>(*object), values, position);
        else
            context.adopt(object->scope().run(values, {&context, {}}), position);
        if (context.failed())
            context.raiseError(context.error.code, tSourcePos(context.error.position));
        return object;
    }

private:
    const TString path;
    // Used without a null test, so makeNew() must be given a class. `heldType` holds on to a class
    // from outside the script, and is null for a script class.
    IClass* const type;
    const TClassPointer heldType;
    const TString memberName;
    const TArguments arguments;
};

} // namespace

// `namesEvent` decides only which way is inline. Both nodes find the function in the same manner,
// so a name that turns out to be no event is still called.
TExpTermPointer makeCall(const tSourcePos& position, TString name, TArguments arguments,
                         bool namesEvent)
{
    if (namesEvent)
        return std::make_unique<TExpCallEvent>(position, std::move(name), std::move(arguments));
    return std::make_unique<TExpCallFunction>(position, std::move(name), std::move(arguments));
}

TExpTermPointer makeLocalCall(const tSourcePos& position, const TExpFunction& function,
                              uint32_t hops, uint32_t declared, TArguments arguments)
{
    return std::make_unique<TExpCallLocal>(position, function, hops, declared,
                                           std::move(arguments));
}

TExpTermPointer makeBaseCall(const tSourcePos& position, const tSourcePos& namePosition,
                             const TExpFunction& function, const TExpClass& view,
                             TArguments arguments)
{
    return std::make_unique<TExpCallBase>(position, namePosition, function, view,
                                          std::move(arguments));
}

TExpTermPointer makeMethodCall(const tSourcePos& position, TExpTermPointer owner, tMethodName name,
                               TArguments arguments, bool argumentsHaveEffects)
{
    return std::make_unique<TExpCallMethod>(position, std::move(owner), std::move(name),
                                            std::move(arguments), argumentsHaveEffects);
}

TExpTermPointer makeClassCall(const tSourcePos& position, TExpTermPointer owner, tMethodName name,
                              TArguments arguments, bool argumentsHaveEffects)
{
    // TExpCallThroughClass asks its cache without looking at the built-in methods, so such a name
    // must not reach it.
    if (findValueMethod(name.name).anyType()) {
        return makeMethodCall(position, std::move(owner), std::move(name), std::move(arguments),
                              argumentsHaveEffects);
    }
    return std::make_unique<TExpCallThroughClass>(position, std::move(owner), std::move(name),
                                                  std::move(arguments), argumentsHaveEffects);
}

// No flag for effects is taken here: the caller must offer only arguments that change no variable,
// which the nodes for locals rely on.
TExpTermPointer makeLocalMethodCall(const tSourcePos& position, TExpTermPointer owner,
                                    uint32_t slot, tMethodName name, TArguments arguments)
{
    // The name is compared without regard to case, so list.pushback(x) counts too. If single()
    // gives nothing, the call goes on to the checks below.
    if (equalsIgnoringCase(name.name, u"pushBack") && arguments.single()) {
        return std::make_unique<TExpPushBackOnLocal>(position, std::move(owner), slot,
                                                     std::move(name), std::move(arguments));
    }
    // Any other built-in method is called on the value the general way.
    if (findValueMethod(name.name).anyType()) {
        return makeMethodCall(position, std::move(owner), std::move(name), std::move(arguments),
                              false);
    }
    // As no type has a built-in method of this name, the node never needs the owner's place, and
    // its general way evaluates the owner plainly.
    return std::make_unique<TExpCallOnLocal>(position, std::move(owner), std::move(name),
                                             std::move(arguments), false);
}

TExpTermPointer makeNew(const tSourcePos& position, TString path, IClass* type, TString memberName,
                        TArguments arguments)
{
    return std::make_unique<TExpNew>(position, std::move(path), type, std::move(memberName),
                                     std::move(arguments));
}

} // namespace Korvane

/*
 * Finds what a name means at run time by asking a chain of stations, each a script object or a
 * foreign scope, until one answers. The constructors fix the first station; setDistance() and
 * setCodeClass() count only for what is looked up after them. Reading, writing and calling hand a
 * lambda to search(), which sets the order of the stations. Accessors and script functions run
 * through invoke(), and their errors end up in the caller's context. The context, the name and the
 * position are held by reference and must outlive the lookup.
 */
#include "engine/language/program/lookup.h"

#include "engine/language/program/entry.h"
#include "engine/language/program/global_object.h"
#include "engine/language/program/proxies.h"

namespace Korvane {
namespace {

using Kind = TExpFunction::Kind;

// A slot in the layout only says that the class may declare the name. Until this object has done
// so, the name counts as missing and the search goes on.
std::optional<uint32_t> findDeclared(TObjectScript& object, std::u16string_view name,
                                     TLayout::Kind kind)
{
    const std::optional<uint32_t> slot = scriptClassOf(object)->layout().find(name, kind);
    return slot && object.variables()[*slot].isDeclared() ? slot : std::nullopt;
}

bool isHidden(const tVariable& variable, TFlags<Access> access)
{
    return variable.flags().has(MemberFlag::isPrivate) && access.has(Access::outside);
}

// An empty reading without an error means that the name is not here. An error is an answer too, so
// a private member does not give way to a global variable of the same name.
bool endsSearch(const tReading& reading)
{
    return reading || reading.error != Error::ok;
}

} // namespace

IClass* findVisibleClass(std::u16string_view name, IClass* own, IGlobal& global)
{
    IClass* named = own ? own->findSubClass(name) : nullptr;
    if (!named)
        named = global.object().getClass()->findSubClass(name);
    // The filter judges by name alone, so a refused nested class need not give way to a global
    // one, which would be refused as well.
    return named && global.admitsClass(name) ? named : nullptr;
}

TLookup::TLookup(tCallContext& context, const TString& name, const tSourcePos& position,
                 tBinding object, TFlags<Access> access)
    : context(context), name(name), position(position), origin(object.self),
      start(stationOf(object, object.self, access)), classDistance(object.view->depth())
{}

// `classDistance` reads `start`, so `start` has to stay declared before it. Without a script
// object the distance is 0.
TLookup::TLookup(tCallContext& context, const TString& name, const tSourcePos& position,
                 IObject* object, TFlags<Access> access)
    : context(context), name(name), position(position), origin(object),
      start(object ? stationOf(bindingOf(*object), &object->scope(),
                               object->isClassObject() ? access.with(Access::throughClass) : access)
                   : stationOf({}, nullptr, access)),
      classDistance(start.object ? start.object.view->depth() : 0)
{}

void TLookup::setDistance(uint32_t blocks, uint32_t classes)
{
    blockDistance = blocks;
    classDistance = classes;
}

// Sets either the object or the scope, and callers choose by that what to ask. A null scope, or a
// binding whose class has no script, becomes missingScope(), so a station without an object needs
// no null test.
TLookup::tStation TLookup::stationOf(tBinding object, IScope* scope, TFlags<Access> access) const
{
    if (object && object.view->script())
        return {object, nullptr, access.without(Access::throughClass)};
    return {{}, scope && !object ? scope : &missingScope(), access};
}

IClass* TLookup::ownClass() const
{
    if (codeClass)
        return codeClass;
    return origin ? origin->getClass() : nullptr;
}

std::optional<TLookup::tStation> TLookup::staticStation() const
{
    IClass* type = ownClass();
    IScope* scope = type ? type->staticScope() : nullptr;
    if (!scope)
        return std::nullopt;
    // With membersOnly, search() ends before the global object and the `using` classes, which are
    // left to the first search.
    return stationOf(bindingOf(type->staticBinding()), scope,
                     start.access.with(Access::membersOnly));
}

// Asks one station after the other, until one answers true.
template <typename Ask>
bool TLookup::search(const tStation& first, Ask ask) const
{
    if (!first.object)
        return ask(first);

    TObjectScript& self = *first.object.self;
    TScript& script = *first.object.view->script();
    // Nothing else keeps another script alive, nor an object that was reached through a link.
    const std::shared_ptr<TScript> heldScript =
        &script == context.script.get() ? nullptr : script.shared_from_this();
    const TObjectPointer held = &self == origin ? nullptr : self.holdFor(&script);

    if (ask(first))
        return true;
    if (IObject* base = self.foreignBase()) {
        if (ask({{}, &base->scope(), first.access, classDistance}))
            return true;
    }
    if (first.access.has(Access::membersOnly))
        return false;

    // With a class distance of 2, the global object gets 2 and a class named by `using` gets 3. A
    // search that begins at the global object gives those classes 1.
    uint32_t distance = 0;
    if (TObjectScript& global = script.globalObject(); &self != &global) {
        distance = classDistance;
        if (ask({bindingOf(global), nullptr, first.access, distance}))
            return true;
    }
    // Asking may run script code, so the list is indexed and its size read afresh in each round.
    for (size_t i = 0; i < script.usedClasses().size(); ++i) {
        IClass& used = *script.usedClasses()[i].get();
        IScope* scope = used.staticScope();
        if (!scope)
            continue;
        tStation station = stationOf(bindingOf(used.staticBinding()), scope,
                                     first.access.with(Access::throughClass));
        station.distance = distance + 1;
        if (ask(station))
            return true;
    }
    return false;
}

// Makes a call in a context of the object's own script.
template <typename Call>
TValue TLookup::invoke(tBinding object, Call call) const
{
    if (object.view->script() == context.script.get())
        return call(context);
    TValue result;
    context.adopt(enterScript(object, &context, [&](tCallContext& own) { result = call(own); }),
                  position);
    return result;
}

tReading TLookup::readMember(const TValue& index, tPlace* place) const
{
    return readFrom(start, index, place);
}

tReading TLookup::read(const TValue& index, tPlace* place) const
{
    // This covers the global object too, so a global variable is found before a static member of
    // the same name, and both before a class.
    if (tReading reading = readFrom(start, index, place); endsSearch(reading))
        return reading;
    if (const std::optional<tStation> statics = staticStation()) {
        if (tReading reading = readFrom(*statics, index, place); endsSearch(reading))
            return reading;
    }
    if (IClass* named = findVisibleClass(name, ownClass(), context.script->global()))
        return TValue(makeUnknown<TObjectClass>(*named));
    return Error::variableNotFound;
}

tReading TLookup::readFrom(const tStation& first, const TValue& index, tPlace* place) const
{
    tReading reading;
    search(first, [&](const tStation& station) {
        reading = station.object
                      ? readVariable(station, index, place)
                      : station.scope->getProperty(name, index, {&context, station.access});
        // A getter may have failed and left its error in the context only. Taking the code over
        // makes the reading end the search.
        if (context.failed())
            reading = context.error.code;
        return endsSearch(reading);
    });
    return reading;
}

tReading TLookup::readVariable(const tStation& station, const TValue& index, tPlace* place) const
{
    TObjectScript& object = *station.object.self;
    std::optional<uint32_t> slot = findDeclared(object, name, TLayout::Kind::variable);
    if (!slot) {
        slot = findDeclared(object, name, TLayout::Kind::enumMember);
        if (!slot)
            return {};
        if (!index.isUndef() && !isHidden(object.variables()[*slot], station.access))
            return Error::indexOutOfArray;
    }

    const tVariable variable = object.variables()[*slot];
    if (isHidden(variable, station.access))
        return Error::privateElement;
    // The getter receives the index itself, so its result is not indexed here. `place` stays
    // untouched, as there is no variable to change.
    if (variable.flags().has(MemberFlag::getter) && !runsAccessorOf(object, *slot))
        return callAccessor(station.object, *slot, Kind::getter, {index});
    if (place && !variable.flags().has(MemberFlag::constant)) {
        place->variable = &variable.value;
        place->held = object.holdFor(context.script.get());
    }
    // Reading an element of an object runs code, which may put something else into the variable.
    return tReading::of(TValue(variable.value), index);
}

Error TLookup::writeMember(const TValue& value, const TValue& index) const
{
    return writeFrom(start, value, index);
}

Error TLookup::write(const TValue& value, const TValue& index) const
{
    const Error refusal = writeFrom(start, value, index);
    // The context is tested too, because an accessor may itself have failed with notDeclared, and
    // then the static members must not be tried.
    if (refusal != Error::notDeclared || context.failed())
        return refusal;
    const std::optional<tStation> statics = staticStation();
    return statics ? writeFrom(*statics, value, index) : refusal;
}

Error TLookup::writeFrom(const tStation& first, const TValue& value, const TValue& index) const
{
    // A foreign start is assigned to without being read first, unlike the scopes that a search
    // reaches later.
    if (!first.object)
        return first.scope->setProperty(name, value, index, {&context, first.access});

    std::optional<Error> answer;
    search(first, [&](const tStation& station) {
        answer = station.object ? writeVariable(station, value, index)
                                : writeForeign(station, value, index);
        if (context.failed())
            answer = context.error.code;
        return answer.has_value();
    });
    return answer.value_or(Error::notDeclared);
}

std::optional<Error> TLookup::writeVariable(const tStation& station, const TValue& value,
                                            const TValue& index) const
{
    TObjectScript& object = *station.object.self;
    const std::optional<uint32_t> slot = findDeclared(object, name, TLayout::Kind::variable);
    if (!slot)
        return std::nullopt;

    const tVariable variable = object.variables()[*slot];
    // Inside the property's own accessor no flags are left, so the value is assigned directly.
    // Otherwise a setter that writes its own variable would call itself without end.
    const TFlags<MemberFlag> accessors =
        runsAccessorOf(object, *slot) ? TFlags<MemberFlag>() : variable.flags();
    if (accessors.has(MemberFlag::getter) && !isHidden(variable, station.access)) {
        // After setDistance(2, 1), a getter of the first object runs twice and one of the global
        // object three times. The values are dropped, but an error stops the assignment.
        for (uint32_t i = 0; i < blockDistance + station.distance && !context.failed(); ++i)
            callAccessor(station.object, *slot, Kind::getter, {TValue()});
        if (context.failed())
            return context.error.code;
    }

    if (variable.flags().has(MemberFlag::constant))
        return Error::constantVariable;
    if (isHidden(variable, station.access))
        return Error::privateElement;
    if (!accessors.has(MemberFlag::setter))
        return assignVariable(variable.value, index, value);
    callAccessor(station.object, *slot, Kind::setter, {value, index});
    // If the setter failed, writeFrom() replaces this with the error in the context.
    return Error::ok;
}

// A scope that is not asked directly gets only what it can be seen to have.
std::optional<Error> TLookup::writeForeign(const tStation& station, const TValue& value,
                                           const TValue& index) const
{
    const tCaller caller = {&context, station.access};
    // A class named by `using` has a distance of at least 1, so it is read before it is written.
    // With both distances 0, a foreign base is assigned to unread.
    for (uint32_t i = 0; i < blockDistance + station.distance; ++i) {
        if (!station.scope->getProperty(name, {}, caller) || context.failed())
            return std::nullopt;
    }
    return station.scope->setProperty(name, value, index, caller);
}

// An accessor uses the variable behind its own property directly.
bool TLookup::runsAccessorOf(const TObjectScript& object, uint32_t slot) const
{
    const tFrame* frame = context.frame;
    // For another object of the same class the accessor runs as usual, so the object is compared
    // as well as the function.
    if (!frame || &frame->self() != &object)
        return false;
    const Kind kind = frame->callee.function->kind();
    return (kind == Kind::getter || kind == Kind::setter) &&
           scriptClassOf(object)->findAccessor(slot, kind) == frame->callee.function;
}

TValue TLookup::callAccessor(tBinding object, uint32_t slot, Kind kind,
                             std::initializer_list<TValue> arguments) const
{
    const TExpFunction* accessor = scriptClassOf(*object.self)->findAccessor(slot, kind);
    if (!accessor)
        return {};
    return invoke(object, [&](tCallContext& own) {
        return TExpFunction::callAccessor(own, {accessor, object}, arguments, position);
    });
}

bool TLookup::call(const TValue& arguments, TValue& result) const
{
    return search(start, [&](const tStation& station) {
        if (!station.object) {
            const tErrorInfo outcome =
                station.scope->call(name, arguments, result, {&context, station.access});
            // Only a missing function sends the search on. One that ran and failed is an answer,
            // or a second function would run after it.
            if (outcome.isMissingFunction())
                return false;
            context.adopt(outcome, position);
            return true;
        }

        const TExpFunction* function = station.object.view->findFunction(name);
        if (!function)
            return false;
        if (function->isPrivate() && station.access.has(Access::outside)) {
            context.raiseError(Error::privateElement, function->declaration().position);
            return true;
        }
        result = invoke(station.object, [&](tCallContext& own) {
            return TExpFunction::call(own, {function, station.object}, arguments, position);
        });
        return true;
    });
}

} // namespace Korvane

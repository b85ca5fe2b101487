/*
 * Resolves names to variables, built-in properties or classes, and teaches the quick paths where
 * to find them. An access that reaches lookUp() records in the node's cache what the name means
 * for the class at hand, and then searches by name; later accesses can go straight to the slot.
 * Meanings of bare names also carry the script's generation and are learned anew once it has moved
 * on. Outer names try the enclosing frames first and fall back on the bare name if no candidate is
 * declared yet.
 */
#include "engine/language/nodes/names.h"

#include "engine/language/program/global_object.h"
#include "engine/language/program/proxies.h"

#include <algorithm>

namespace Korvane {
namespace {

uint32_t slotOf(const TExpClass& type, std::u16string_view name)
{
    return type.layout().find(name, TLayout::Kind::variable).value_or(noSlot);
}

bool mayDeclare(const TExpClass& type, std::u16string_view name)
{
    return type.layout().find(name, TLayout::Kind::variable) ||
           type.layout().find(name, TLayout::Kind::enumMember);
}

// Leans towards yes for foreign classes. A needless yes costs learn() only a shortcut, while a
// wrong no would let it bind the name to a static variable or a class although a global is meant.
bool mayBeGlobal(const TScript& script, std::u16string_view name)
{
    const auto isIn = [&](const TClassPointer& used) {
        const TExpClass* inScript = bindingOf(used->staticBinding()).view;
        if (inScript)
            return mayDeclare(*inScript, name);
        // What a foreign class lists need not be all that it answers to.
        return used->staticScope() != nullptr;
    };
    return mayDeclare(script.globalClass(), name) ||
           std::ranges::any_of(script.usedClasses(), isIn);
}

} // namespace

// knownSlot is worked out from the parameter before that is moved from, because members are
// initialised in the order of their declaration and knownSlot is declared ahead of name.
TBareName::TBareName(TString name, const tSourcePos& position, tNameDistance distance,
                     TExpClass& codeClass)
    : position(position),
      knownSlot(codeClass.layout().find(name, TLayout::Kind::enumMember) ? noSlot
                                                                         : slotOf(codeClass, name)),
      name(std::move(name)), distance(distance), codeClass(&codeClass)
{}

TValue* TBareName::findStatic(tFrame& frame, const tMeaning& meaning, TFlags<MemberFlag> obstacles)
{
    if (!meaning.statics || meaning.generation != frame.context.script->generation())
        return nullptr;
    const tVariable variable = meaning.statics->variables()[meaning.slot];
    return variable.isFreeOf(obstacles) ? &variable.value : nullptr;
}

TBareName::tMeaning TBareName::learn(TScript& script, TObjectScript& self) const
{
    const TExpClass& type = *scriptClassOf(self);
    tMeaning meaning = {.slot = slotOf(type, name), .generation = script.generation()};
    if (type.foreignBase() || type.layout().find(name, TLayout::Kind::enumMember))
        return meaning;

    if (meaning.slot != noSlot) {
        // The slot is the object's. The code's class gives it the same one, unless the object is of
        // a class that does not derive from it.
        if (!mayBeGlobal(script, name) && slotOf(*codeClass, name) == meaning.slot)
            meaning.statics = codeClass->staticObject();
    } else if (mayBeGlobal(script, name)) {
        // The slot can still come out as noSlot, when the name was found only in a used class or
        // as an enum member. The quick paths then answer null, and each access goes through the
        // general lookup.
        meaning.owner = &script.globalObject();
        meaning.slot = slotOf(script.globalClass(), name);
    } else {
        meaning.type = findVisibleClass(name, codeClass, script.global());
    }
    return meaning;
}

TLookup TBareName::lookUp(tFrame& frame) const
{
    const TExpClass& type = *scriptClassOf(frame.self());
    if (TScript* script = type.script(); script == frame.context.script.get()) {
        // Learning serves later accesses; this one still searches by name. Objects whose class
        // belongs to another script are not cached, since the quick paths compare generations with
        // the running script.
        const tMeaning* known = cache.find(&type);
        if (!known || known->generation != script->generation())
            cache.add(&type, learn(*script, frame.self()));
    }

    TLookup lookup(frame.context, name, position, frame.callee.binding, {});
    lookup.setDistance(distance.blocks, distance.classes);
    lookup.setCodeClass(*codeClass);
    return lookup;
}

IClass* TBareName::namedClass(tFrame& frame) const
{
    const tMeaning* known = cache.find(scriptClassOf(frame.self()));
    if (known && known->type && known->generation == frame.context.script->generation())
        return known->type;
    return nullptr;
}

tReading TBareName::read(tFrame& frame, const TValue& index, tPlace* place) const
{
    // A class is known here only after an earlier lookUp() has learned it, so the first read of a
    // class name takes the general way.
    if (IClass* type = namedClass(frame))
        return TValue(makeUnknown<TObjectClass>(*type));
    return lookUp(frame).read(index, place);
}

Error TBareName::write(tFrame& frame, const TValue& value, const TValue& index) const
{
    return lookUp(frame).write(value, index);
}

TOuterName::tFound TOuterName::find(tFrame& frame, bool skipsEnumMembers) const
{
    tOuterLink link = {&frame, frame.declared};
    uint32_t hops = 0;
    // The hops carry over from one candidate to the next, so the chain is walked once and only
    // outwards. Candidates 0, 2 and 2 functions out take two steps in all. One listed after a
    // farther one would be sought in the wrong frame, which is why the nearest has to come first.
    for (const tCandidate& candidate : candidates) {
        for (; hops < candidate.hops; ++hops)
            link = link.frame->callee.outer;
        // A slot at or above the declared count belongs to a variable that its function has not
        // reached yet. With 3 declared, slot 2 is taken, while slot 3 is passed over in favour of
        // a candidate further out.
        if (candidate.slot < link.declared && (!skipsEnumMembers || candidate.enumMember.isUndef()))
            return {&candidate, &link.frame->locals[candidate.slot]};
    }
    return {};
}

const TValue* TOuterName::readable(tFrame& frame) const
{
    const auto [candidate, variable] = find(frame, false);
    if (!candidate)
        return otherwise.readable(frame);
    return candidate->enumMember.isUndef() ? variable : &candidate->enumMember;
}

TValue* TOuterName::writable(tFrame& frame) const
{
    const auto [candidate, variable] = find(frame, false);
    if (!candidate)
        return otherwise.writable(frame);
    return candidate->isConstant ? nullptr : variable;
}

tReading TOuterName::read(tFrame& frame, const TValue& index, tPlace* place) const
{
    if (!find(frame, false).candidate)
        return otherwise.read(frame, index, place);
    return tReading::of(*readable(frame), index);
}

Error TOuterName::write(tFrame& frame, const TValue& value, const TValue& index) const
{
    // A write passes over enum members, so that a variable of the same name further out can take
    // the value.
    const auto [candidate, variable] = find(frame, true);
    if (!candidate)
        return otherwise.write(frame, value, index);
    return candidate->isConstant ? Error::constantVariable
                                 : assignVariable(*variable, index, value);
}

TMemberName::TMemberName(TString name, const tSourcePos& position, TFlags<Access> access)
    : position(position), name(std::move(name)), builtIns(findValueProperty(this->name)),
      access(access), hasBuiltIn(builtIns.anyType()),
      hasBuiltInSetter(std::ranges::any_of(builtIns.entries, [](const tValuePropertyEntry* entry) {
          return entry && entry->setter;
      }))
{}

TLookup TMemberName::lookUp(tFrame& frame, const TValue& owner) const
{
    IObject* object = objectOf(owner);
    const TObjectScript* holder = scriptObjectOf(object);
    const TExpClass* type = holder ? scriptClassOf(*holder) : nullptr;
    // If objects have a built-in property of the name, nothing is cached, because the quick path
    // would go past that property to the member. A result of noSlot is cached as well, which
    // spares later accesses the search of the layout.
    if (type && type->script() == frame.context.script.get() && !builtIns[TValueType::object] &&
        !cache.find(type)) {
        cache.add(type, slotOf(*type, name));
    }
    return {frame.context, name, position, object, accessTo(object, frame, access)};
}

tReading TMemberName::read(tFrame& frame, const TValue& owner, const TValue& index,
                           tPlace* place) const
{
    const tValuePropertyEntry* builtIn = builtIns[owner.type()];
    if (!builtIn)
        return readMember(frame, owner, index, place);
    // A property that takes no index hands it on to its value: `a.back[0]`.
    tReading reading = builtIn->getter(owner, builtIn->indexed ? index : TValue());
    if (!builtIn->indexed && !index.isUndef() && reading.outcome == tReading::Outcome::found)
        reading = tReading::of(reading.value, index);
    // A getter that finds nothing and reports no error leaves the answer to the object's own
    // member. With an error the reading is final.
    if (!reading && reading.error == Error::ok)
        reading = readMember(frame, owner, index, place);
    return reading;
}

tReading TMemberName::readMember(tFrame& frame, const TValue& owner, const TValue& index,
                                 tPlace* place) const
{
    return lookUp(frame, owner).read(index, place);
}

Error TMemberName::write(tFrame& frame, tReceiver owner, const TValue& value,
                         const TValue& index) const
{
    if (const tValuePropertyEntry* builtIn = builtIns[owner.value.type()]) {
        if (!builtIn->setter)
            return Error::constantVariable;
        if (builtIn->indexed || index.isUndef())
            return builtIn->setter(owner, value, index);
        // Only the element changes: `a.back[0] = 5` writes the rest of the last element back.
        tReading whole = builtIn->getter(owner.value, {});
        if (whole.error != Error::ok)
            return whole.error;
        // A refusal returns before the setter is called, so nothing is written back to the owner.
        if (const Error refusal = assignVariable(whole.value, index, value); refusal != Error::ok)
            return refusal;
        return builtIn->setter(owner, whole.value, {});
    }
    const TValue held = owner.value;
    return lookUp(frame, held).write(value, index);
}

} // namespace Korvane

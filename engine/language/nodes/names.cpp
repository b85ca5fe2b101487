#include "engine/language/nodes/names.h"

#include "engine/language/runtime/global_object.h"

#include <algorithm>

namespace Korvane {
namespace {

bool mayDeclare(const TExpClass& type, std::u16string_view name)
{
    return type.foreignBase() || type.layout().find(name, TLayout::Kind::variable) ||
           type.layout().find(name, TLayout::Kind::enumMember);
}

} // namespace

TLookup TBareName::lookUp(tFrame& frame) const
{
    const TExpClass& type = *frame.self().shape();
    TScript* script = type.script();
    if (script == frame.context.script.get() && !cache.find(&type)) {
        tMeaning meaning;
        const TExpClass* holder = &type;
        if (!mayDeclare(type, name)) {
            meaning.owner = &script->globalObject();
            holder = &script->globalClass();
        }
        meaning.slot = holder->layout().find(name, TLayout::Kind::variable).value_or(noSlot);
        cache.add(&type, meaning);
    }

    TLookup lookup(frame.context, name, position, frame.callee.binding, {});
    lookup.setDistance(distance.blocks, distance.classes);
    return lookup;
}

tReading TBareName::read(tFrame& frame, const TValue& index, tPlace* place) const
{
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
    for (const tCandidate& candidate : candidates) {
        for (; hops < candidate.hops; ++hops)
            link = link.frame->callee.outer;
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
    const auto [candidate, variable] = find(frame, true);
    if (!candidate)
        return otherwise.write(frame, value, index);
    return candidate->isConstant ? Error::constantVariable
                                 : assignVariable(*variable, index, value);
}

TMemberName::TMemberName(TString name, const tSourcePos& position, TFlags<Access> access)
    : position(position), name(std::move(name)), builtIns(findValueProperty(this->name)),
      access(access),
      hasBuiltInSetter(std::ranges::any_of(builtIns.entries, [](const tValuePropertyEntry* entry) {
          return entry && entry->setter;
      }))
{}

TLookup TMemberName::lookUp(tFrame& frame, const TValue& owner) const
{
    IObject* object = objectOf(owner);
    const TExpClass* type = object ? object->shape() : nullptr;
    if (type && type->script() == frame.context.script.get() && !builtIns[TValueType::object] &&
        !cache.find(type)) {
        cache.add(type, type->layout().find(name, TLayout::Kind::variable).value_or(noSlot));
    }
    return {frame.context, name, position, object, accessTo(object, frame, access)};
}

tReading TMemberName::read(tFrame& frame, const TValue& owner, const TValue& index,
                           tPlace* place) const
{
    if (const tValuePropertyEntry* builtIn = builtIns[owner.type()]) {
        tReading reading = builtIn->getter(owner, index);
        if (reading || reading.error != Error::ok)
            return reading;
    }
    return lookUp(frame, owner).read(index, place);
}

Error TMemberName::write(tFrame& frame, tReceiver owner, const TValue& value,
                         const TValue& index) const
{
    if (const tValuePropertyEntry* builtIn = builtIns[owner.value.type()])
        return builtIn->setter ? builtIn->setter(owner, value, index) : Error::constantVariable;
    const TValue held = owner.value;
    return lookUp(frame, held).write(value, index);
}

} // namespace Korvane

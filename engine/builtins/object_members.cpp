#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"
#include "engine/language/program/proxies.h"

namespace Korvane {
namespace {

using Type = TValueType;
using Kind = ValueMethodKind;

TValue strictly(TValue object)
{
    object.setStrict(true);
    return object;
}

TString className(const TValue& value)
{
    const IClass* type = value.hasObject() ? objectOf(value)->getClass() : nullptr;
    return type ? TString(type->name()) : value.className();
}

// The whole address, as half of a 64-bit one would not tell two objects apart.
TString instanceId(const TValue& value)
{
    const IObject* object = objectOf(value);
    if (!object || object->isClassObject())
        return value.className();
    return TString::fromInt64(reinterpret_cast<intptr_t>(object));
}

TValue makeLink(const TValue& value)
{
    IObject* object = objectOf(value);
    return strictly(object ? makeUnknown<TObjectLink>(*object) : TValue::ofType(Type::object));
}

Error copyObject(tReceiver receiver, const TValue&, TValue& result)
{
    const TObjectPointer original = objectOf(receiver.value);
    if (!original)
        return Error::missingObject;
    TValue copy = original->clone();
    if (!copy.hasObject())
        return Error::copyObject;
    result = strictly(std::move(copy));
    return Error::ok;
}

constexpr tValuePropertyEntry properties[] = {
    {u"className", Type::object, Type::string, false, withoutIndex<className>, nullptr},
    {u"instanceId", Type::object, Type::string, false, withoutIndex<instanceId>, nullptr},
    {u"link", Type::object, Type::object, false, withoutIndex<makeLink>, nullptr},
};

constexpr tValueMethodEntry methods[] = {
    {u"call", Type::object, u"( name as string, arguments, ... ) as undef", Type::undef, Kind::call,
     nullptr},
    {u"copyObject", Type::object, u"() as object", Type::object, Kind::reads, copyObject},
    {u"propertyGet", Type::object, u"( name as string, index as undef=undef ) as undef",
     Type::undef, Kind::propertyGet, nullptr},
    {u"propertySet", Type::object,
     u"( name as string, value as undef, index as undef=undef ) as undef", Type::undef,
     Kind::propertySet, nullptr},
};

} // namespace

constexpr tValueMemberTable objectMembers = {properties, methods};

} // namespace Korvane

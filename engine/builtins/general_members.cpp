// The members that every value has.

#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"

namespace Korvane {
namespace {

using Type = TValueType;

TString typeOf(const TValue& value)
{
    return TValue::typeName(value.type());
}

bool isDate(const TValue& value)
{
    return value.type() == Type::date;
}

bool isNumber(const TValue& value)
{
    return value.isNumeric() && !value.isBool();
}

// Scripts rely on this being true for numbers and texts too.
bool isNull(const TValue& value)
{
    return !value.hasObject();
}

TArray asArray(TValue value)
{
    if (std::optional<TArray> elements = value.toArray())
        return std::move(*elements);
    TArray single;
    single.append(std::move(value));
    return single;
}

Error dump(tReceiver receiver, const TValue&, TValue& result)
{
    const TValue value = receiver.value;
    if (value.hasObject())
        result = objectOf(value)->dump();
    else if (value.isBuffer())
        result = u"Buffer size: " + TString::fromInt64(value.asBuffer().size()) + u'\n';
    else if (!value.isObject())
        result = value.toString() + u'\n';
    return Error::ok;
}

template <auto get>
constexpr tValuePropertyEntry property(std::u16string_view name, Type result)
{
    return {name, Type::undef, result, false, withoutIndex<get>, nullptr};
}

constexpr tValuePropertyEntry properties[] = {
    property<asArray>(u"asArray", Type::array),
    property<&TValue::toBool>(u"asBool", Type::boolean),
    property<&TValue::toBuffer>(u"asBuffer", Type::buffer),
    property<&TValue::toDate>(u"asDate", Type::date),
    property<&TValue::toFloat>(u"asFloat", Type::real),
    property<&TValue::toInt>(u"asInt", Type::int32),
    property<&TValue::toInt64>(u"asInt64", Type::int64),
    property<&TValue::toString>(u"asString", Type::string),
    property<&TValue::toUInt>(u"asUInt", Type::uint32),
    property<&TValue::isDefined>(u"hasValue", Type::boolean),
    property<&TValue::isArray>(u"isArray", Type::boolean),
    property<&TValue::isBool>(u"isBool", Type::boolean),
    property<&TValue::isBuffer>(u"isBuffer", Type::boolean),
    property<isDate>(u"isDate", Type::boolean),
    property<&TValue::isEmpty>(u"isEmpty", Type::boolean),
    property<isNull>(u"isNull", Type::boolean),
    property<isNumber>(u"isNumber", Type::boolean),
    property<&TValue::isObject>(u"isObject", Type::boolean),
    property<&TValue::isString>(u"isString", Type::boolean),
    property<&TValue::isUndef>(u"isUndef", Type::boolean),
    property<typeOf>(u"type", Type::string),
};

constexpr tValueMethodEntry methods[] = {
    {u"dump", Type::undef, u"() as string", Type::string, ValueMethodKind::reads, dump},
};

} // namespace

constexpr tValueMemberTable generalMembers = {properties, methods};

} // namespace Korvane

#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"
#include "engine/builtins/number_format.h"

#include <cmath>

namespace Korvane {
namespace {

using Type = TValueType;

// A little more than a half, so that a rounding error does not decide the direction.
constexpr double roundingHalf = 0.50000001;

int32_t roundDown(const TValue& value)
{
    return truncateTo<int32_t>(std::floor(value.asFloat()));
}

int32_t roundUp(const TValue& value)
{
    return truncateTo<int32_t>(std::ceil(value.asFloat()));
}

int32_t roundToNearest(const TValue& value)
{
    return truncateTo<int32_t>(value.asFloat() + std::copysign(roundingHalf, value.asFloat()));
}

constexpr uint32_t bitCount(Type type)
{
    return type == Type::int64 ? 64 : 32;
}

TValue bit(const TValue& value, uint32_t position)
{
    if (position >= bitCount(value.type()))
        return {};
    return (value.asInt64() >> position & 1) != 0;
}

template <Type type>
Error setBit(tReceiver receiver, const TValue& value, const TValue& index)
{
    const uint32_t position = index.toUInt();
    const bool on = value.toBool();
    if (!isVariableOf(type, receiver))
        return Error::assignToVariable;
    if (position >= bitCount(type))
        return Error::ok;

    const uint64_t mask = uint64_t{1} << position;
    const uint64_t bits = on ? receiver.value.asInt64() | mask : receiver.value.asInt64() & ~mask;
    // An int that was not declared as one becomes a uint.
    if (type == Type::int64)
        receiver.value.setInt64(static_cast<int64_t>(bits));
    else
        receiver.value.setUInt(static_cast<uint32_t>(bits));
    return Error::ok;
}

Error format(tReceiver receiver, const TValue& arguments, TValue& result)
{
    const TValue number = receiver.value;
    result = arguments.isUndef() ? number.toString() : formatNumber(number, arguments.toString());
    return Error::ok;
}

constexpr tValuePropertyEntry properties[] = {
    {u"bit", Type::int32, Type::boolean, true, atPosition<bit>, setBit<Type::int32>},
    {u"bit", Type::uint32, Type::boolean, true, atPosition<bit>, setBit<Type::uint32>},
    {u"bit", Type::int64, Type::boolean, true, atPosition<bit>, setBit<Type::int64>},
    {u"ceil", Type::real, Type::int32, false, withoutIndex<roundUp>, nullptr},
    {u"floor", Type::real, Type::int32, false, withoutIndex<roundDown>, nullptr},
    {u"round", Type::real, Type::int32, false, withoutIndex<roundToNearest>, nullptr},
};

constexpr std::u16string_view formatSignature = u"( numberFormat as string ) as string";

constexpr tValueMethodEntry methods[] = {
    {u"format", Type::int32, formatSignature, Type::string, ValueMethodKind::reads, format},
    {u"format", Type::uint32, formatSignature, Type::string, ValueMethodKind::reads, format},
    {u"format", Type::int64, formatSignature, Type::string, ValueMethodKind::reads, format},
    {u"format", Type::real, formatSignature, Type::string, ValueMethodKind::reads, format},
};

} // namespace

constexpr tValueMemberTable numberMembers = {properties, methods};

} // namespace Korvane

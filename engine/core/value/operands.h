#pragma once

// What the conversions, comparisons and operators share: how objects and arrays take part in them,
// and in which type two numbers meet.

#include "engine/core/value/nesting.h"
#include "engine/core/value/value.h"

#include <limits>

// Whether using the value may run script code, which can change or free any variable. Whoever
// goes on after that works on copies.
inline bool mayRunScript(const TValue& value)
{
    return value.isObject() || value.isArray();
}

// The answer of the value's object, if it has one that knows the operator.
std::optional<TValue> askObject(const TValue& value, Operator code, const TValue& argument = {});

// Like TValue::castObject() for a value that holds an object, but without counting a level.
TValue castHeldObject(const TValue& value, TValueType type);

// Calls `use` with what the value's object gives for the type.
template <typename Use>
auto throughObject(const TValue& value, TValueType type, Use use)
{
    const auto nesting = TNesting::ofConversions();
    return std::invoke(use, nesting && value.hasObject() ? castHeldObject(value, type) : TValue());
}

// Puts in the place of an object what it gives for the type. Other values stay as they are.
inline void castIfObject(TValue& value, TValueType type)
{
    if (value.hasObject())
        value = value.castObject(type);
}

// Offers the operator to the left object. If there is no answer, each object gives way to its value
// in the type of the other operand.
inline std::optional<TValue> resolveObjects(Operator code, TValue& left, TValue& right)
{
    std::optional<TValue> answer = askObject(left, code, right);
    if (!answer) {
        castIfObject(left, right.type());
        castIfObject(right, left.type());
    }
    return answer;
}

// A new array of operation(element, index) for each element.
template <typename Operation>
TValue mapElements(TArray source, Operation operation)
{
    TArray results;
    if (!results.reserve(source.count()))
        return {};
    for (const TValue& element : source.values())
        results.append(operation(element, results.count()));
    return results;
}

inline bool eitherIs(TValueType type, const TValue& left, const TValue& right)
{
    return left.type() == type || right.type() == type;
}

// Calls `operation` with both operands in their common integer type. An int outranks a uint.
template <typename Operation>
auto asIntegers(const TValue& left, const TValue& right, Operation operation)
{
    if (eitherIs(TValueType::int64, left, right))
        return operation(left.toInt64(), right.toInt64());
    if (eitherIs(TValueType::int32, left, right))
        return operation(left.toInt(), right.toInt());
    return operation(left.toUInt(), right.toUInt());
}

// Likewise, but a float outranks every integer.
template <typename Operation>
auto asNumbers(const TValue& left, const TValue& right, Operation operation)
{
    if (eitherIs(TValueType::real, left, right))
        return operation(left.toFloat(), right.toFloat());
    return asIntegers(left, right, operation);
}

// Cuts off the fraction. NaN and numbers out of range give the minimum, as x86 processors do.
template <std::signed_integral Integer>
Integer truncateTo(double number)
{
    constexpr Integer minimum = std::numeric_limits<Integer>::min();
    const bool fits = number >= double{minimum} && number < -double{minimum};
    return fits ? static_cast<Integer>(number) : minimum;
}

// A uint is the low half of an int64, so negative numbers wrap around.
inline uint32_t truncateToUInt(double number)
{
    return static_cast<uint32_t>(truncateTo<int64_t>(number));
}

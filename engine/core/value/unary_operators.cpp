#include "engine/core/value/operands.h"

#include <cmath>

namespace {

using Operation = TValue (*)(const TValue&);

// Applies `scalar` to the operand, or `whole` to each of its elements. An object gives way to its
// value in the type first.
TValue applyToAny(TValue operand, TValueType type, Operation whole, Operation scalar)
{
    castIfObject(operand, type);
    if (!operand.isArray())
        return scalar(operand);
    const auto nesting = TNesting::ofArrays();
    if (!nesting)
        return scalar({});
    return mapElements(operand.asArray(),
                       [whole](const TValue& element, uint32_t) { return whole(element); });
}

// Likewise for an operator, which an object may answer itself.
TValue applyOperator(Operator code, const TValue& operand, TValueType type, Operation whole,
                     Operation scalar)
{
    if (!mayRunScript(operand))
        return scalar(operand);
    TValue held = operand;
    if (auto answer = askObject(held, code))
        return std::move(*answer);
    return applyToAny(std::move(held), type, whole, scalar);
}

template <double (*function)(double)>
TValue applyFunction(const TValue& operand)
{
    return applyToAny(operand, TValueType::real, applyFunction<function>,
                      [](const TValue& scalar) -> TValue { return function(scalar.toFloat()); });
}

// The minimum stays as it is.
template <typename Integer>
Integer negated(Integer number)
{
    return static_cast<Integer>(0 - static_cast<std::make_unsigned_t<Integer>>(number));
}

template <typename Integer>
Integer magnitude(Integer number)
{
    return number < 0 ? negated(number) : number;
}

TValue negateScalar(const TValue& operand)
{
    if (operand.isFloat())
        return -operand.asFloat();
    if (operand.type() == TValueType::int64)
        return negated(operand.asInt64());
    return negated(operand.toInt());
}

TValue absScalar(const TValue& operand)
{
    if (operand.isFloat())
        return std::fabs(operand.asFloat());
    if (operand.isUInt())
        return operand.asUInt();
    if (operand.type() == TValueType::int64)
        return magnitude(operand.asInt64());
    return magnitude(operand.toInt());
}

TValue bitNotScalar(const TValue& operand)
{
    if (operand.isInt())
        return ~operand.asInt();
    if (operand.type() == TValueType::int64)
        return ~operand.asInt64();
    return ~operand.toUInt();
}

TValue logicalNotScalar(const TValue& operand)
{
    return operand.isNumeric() ? !operand.toBool() : operand.toUInt() == 0;
}

TValue stepScalar(const TValue& operand, int32_t step)
{
    switch (operand.type()) {
    case TValueType::uint32:
        return operand.asUInt() + static_cast<uint32_t>(step);
    case TValueType::int32:
    case TValueType::int64:
    case TValueType::real:
    case TValueType::date:
        return TValue::plus(operand, step);
    default:
        return operand;
    }
}

TValue stepAny(Operator code, const TValue& operand, int32_t step)
{
    if (!operand.hasObject())
        return stepScalar(operand, step);
    const TValue held = operand;
    if (auto answer = askObject(held, code))
        return std::move(*answer);
    return stepScalar(held.castObject(TValueType::int32), step);
}

} // namespace

TValue TValue::negate(const TValue& operand)
{
    return applyOperator(Operator::negate, operand, TValueType::real, negate, negateScalar);
}

TValue TValue::bitNot(const TValue& operand)
{
    return applyOperator(Operator::bitNot, operand, TValueType::int32, bitNot, bitNotScalar);
}

TValue TValue::logicalNot(const TValue& operand)
{
    return applyOperator(Operator::logicalNot, operand, TValueType::int32, logicalNot,
                         logicalNotScalar);
}

TValue TValue::inc(const TValue& operand)
{
    return stepAny(Operator::inc, operand, 1);
}

TValue TValue::dec(const TValue& operand)
{
    return stepAny(Operator::dec, operand, -1);
}

// Alone among the math words it does not work on each element of an array.
TValue TValue::sqr(const TValue& operand)
{
    return std::sqrt(operand.toFloat());
}

TValue TValue::abs(const TValue& operand)
{
    return applyToAny(operand, TValueType::real, abs, absScalar);
}

TValue TValue::sin(const TValue& operand)
{
    return applyFunction<std::sin>(operand);
}

TValue TValue::cos(const TValue& operand)
{
    return applyFunction<std::cos>(operand);
}

TValue TValue::tan(const TValue& operand)
{
    return applyFunction<std::tan>(operand);
}

TValue TValue::asin(const TValue& operand)
{
    return applyFunction<std::asin>(operand);
}

TValue TValue::acos(const TValue& operand)
{
    return applyFunction<std::acos>(operand);
}

TValue TValue::atan(const TValue& operand)
{
    return applyFunction<std::atan>(operand);
}

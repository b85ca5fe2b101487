#include "engine/core/value/operands.h"

namespace {

// A plain value of the type. An array without elements stands in where there is no array form.
TValue converted(const TValue& value, TValueType type)
{
    switch (type) {
    case TValueType::boolean:
        return value.toBool();
    case TValueType::int32:
        return value.toInt();
    case TValueType::uint32:
        return value.toUInt();
    case TValueType::int64:
        return value.toInt64();
    case TValueType::real:
        return value.toFloat();
    case TValueType::string:
        return value.toString();
    case TValueType::date:
        return value.toDate();
    case TValueType::object:
        return value.toObject();
    case TValueType::array:
        return value.toArray().value_or(TArray());
    case TValueType::buffer:
        return value.toBuffer();
    default:
        return {};
    }
}

// What a setter stores in a strict scalar, where it is not what the conversions give.
TValue convertedForSetter(const TValue& value, TValueType type)
{
    if (value.isBuffer() || value.isObject())
        return converted({}, type);
    if (value.isFloat() && type == TValueType::int32)
        return truncateTo<int32_t>(value.asFloat());
    if (value.isFloat() && (type == TValueType::uint32 || type == TValueType::date))
        return converted(truncateToUInt(value.asFloat()), type);
    if (value.type() == TValueType::date && type == TValueType::real)
        return converted(value.toUInt(), type);
    return converted(value, type);
}

} // namespace

void TValue::replace(TValue content)
{
    content.setStrict(isStrict());
    *this = std::move(content);
}

// Out of line, so that the plain case of assign() stays small wherever it is inlined.
void TValue::assignCopy(const TValue& source)
{
    assign(TValue(source));
}

void TValue::assignStrict(TValue source)
{
    if (isUndef()) {
        replace(std::move(source));
    } else if (isObject()) {
        assignObject(std::move(source));
    } else if (isArray()) {
        fill(source);
    } else {
        TValue content = converted(source, type());
        content.markUndefined(!source.isDefined());
        replace(std::move(content));
    }
}

void TValue::set(TValue plain)
{
    if (isStrict() && isObject()) {
        setStrictObject(std::move(plain));
    } else if (!isStrict() || isUndef() || type() == plain.type()) {
        replace(std::move(plain));
    } else if (!isArray() && !isBuffer()) {
        replace(convertedForSetter(plain, type()));
    } else if (plain.isString()) {
        // Text alone retypes a strict array or buffer. The cast to string relies on it.
        replace(std::move(plain));
    }
}

void TValue::convertTo(TValueType type)
{
    TValue content = converted(*this, type);
    if (content.isUndef() || content.isArray())
        replace(std::move(content));
    else
        set(std::move(content));
}

#include "engine/core/number_text.h"
#include "engine/core/value/byte_form.h"
#include "engine/core/value/operands.h"

#include <algorithm>

namespace {

constexpr double roundingTolerance = 1e-7;

// Lets a result such as 2.9999999999 count as the 3 that it was meant to be.
double nudged(double number)
{
    return number < 0 ? number - roundingTolerance : number + roundingTolerance;
}

// An array of one element converts like that element. Null for every other array.
const TValue* soleElement(const TValue& array)
{
    const TValue* value = &array;
    for (int level = 0; value->isArray(); ++level) {
        if (value->asArray().count() != 1 || level == TValue::maxNesting)
            return nullptr;
        value = &value->asArray()[0].value;
    }
    return value;
}

// Applies a conversion to the value that stands for an array or an object.
template <typename Result>
Result convertStandIn(const TValue& value, TValueType type, Result (TValue::*convert)() const)
{
    if (value.isObject())
        return throughObject(value, type, convert);
    const TValue* element = value.isArray() ? soleElement(value) : nullptr;
    return element ? (element->*convert)() : Result();
}

TArray splitText(std::u16string_view text)
{
    TArray parts;
    while (!text.empty()) {
        const auto part = text.substr(0, text.find(u','));
        text.remove_prefix(std::min(part.size() + 1, text.size()));
        const size_t colon = part.find(u':');
        const bool added = colon == part.npos
                               ? parts.append(TString(part))
                               : parts.insertOrAssign(part.substr(0, colon),
                                                      TString(part.substr(colon + 1))) != nullptr;
        if (!added)
            return {};
    }
    return parts;
}

TArray splitBytes(const TBuffer& bytes)
{
    TArray numbers;
    if (numbers.reserve(bytes.size())) {
        // Scripts get the bytes as signed numbers.
        for (const uint8_t byte : bytes)
            numbers.append(int32_t{static_cast<int8_t>(byte)});
    }
    return numbers;
}

} // namespace

bool TValue::convertToBool() const
{
    switch (type()) {
    case TValueType::boolean:
    case TValueType::int32:
    case TValueType::uint32:
    case TValueType::int64:
        return bits != 0;
    case TValueType::real:
        return asFloat() != 0;
    case TValueType::string:
    case TValueType::date:
        return toInt() != 0;
    case TValueType::buffer:
        return !buffer.isEmpty() && buffer[0] != 0;
    default:
        return convertStandIn(*this, TValueType::boolean, &TValue::toBool);
    }
}

int32_t TValue::convertToInt() const
{
    switch (type()) {
    case TValueType::real:
        return truncateTo<int32_t>(nudged(asFloat()));
    case TValueType::string:
        return parseInt(string);
    case TValueType::object:
    case TValueType::array:
        return convertStandIn(*this, TValueType::int32, &TValue::toInt);
    default:
        return static_cast<int32_t>(convertToUInt());
    }
}

uint32_t TValue::convertToUInt() const
{
    switch (type()) {
    case TValueType::boolean:
    case TValueType::int32:
    case TValueType::uint32:
    case TValueType::int64:
        return asUInt();
    case TValueType::real:
        return truncateToUInt(nudged(asFloat()));
    case TValueType::string:
        return parseUInt(string);
    case TValueType::date:
        return static_cast<uint32_t>(asDate().toLocal().toUnixSeconds());
    case TValueType::buffer:
        return TByteReader(buffer).big<uint32_t>();
    default:
        return convertStandIn(*this, TValueType::uint32, &TValue::toUInt);
    }
}

int64_t TValue::toInt64() const
{
    switch (type()) {
    case TValueType::int32:
        return asInt();
    case TValueType::boolean:
    case TValueType::uint32:
    case TValueType::int64:
        return asInt64();
    case TValueType::real:
        return truncateTo<int64_t>(asFloat());
    case TValueType::string:
        return parseInt64(string);
    case TValueType::date:
        return asDate().toLocal().toMilliseconds();
    case TValueType::buffer:
        return TByteReader(buffer).big<int64_t>();
    default:
        return convertStandIn(*this, TValueType::int64, &TValue::toInt64);
    }
}

double TValue::convertToFloat() const
{
    switch (type()) {
    case TValueType::int32:
    case TValueType::date:
        return toInt();
    case TValueType::boolean:
    case TValueType::uint32:
    case TValueType::int64:
        return static_cast<double>(asInt64());
    case TValueType::real:
        return asFloat();
    case TValueType::string:
        return parseDouble(string);
    case TValueType::buffer:
        return TByteReader(buffer).little<double>();
    default:
        return convertStandIn(*this, TValueType::real, &TValue::toFloat);
    }
}

TDateTime TValue::toDate() const
{
    switch (type()) {
    case TValueType::boolean:
    case TValueType::int32:
    case TValueType::uint32:
    case TValueType::real:
        return TDateTime::fromUnixSeconds(toUInt());
    case TValueType::int64:
        return TDateTime::fromMilliseconds(bits);
    case TValueType::string:
        return TDateTime::parse(string);
    case TValueType::date:
        return asDate();
    case TValueType::buffer: {
        TByteReader reader(buffer);
        return readDate(reader);
    }
    default:
        return convertStandIn(*this, TValueType::date, &TValue::toDate);
    }
}

std::optional<TArray> TValue::toArray() const
{
    switch (type()) {
    case TValueType::string:
        return splitText(string);
    case TValueType::object:
        return throughObject(*this, TValueType::array, &TValue::toArray);
    case TValueType::array:
        return array;
    case TValueType::buffer:
        return splitBytes(buffer);
    default:
        return std::nullopt;
    }
}

TUnknown* TValue::toObject() const
{
    const TValue* value = soleElement(*this);
    return value && value->isObject() ? value->object : nullptr;
}

bool TValue::testTruth() const
{
    if (!hasObject())
        return toBool();
    const TValue held = *this;
    return askObject(held, Operator::truth).value_or(held).toBool();
}

#include "engine/bridge/com/conversion/variant.h"

#include "engine/core/value/nesting.h"

#include <algorithm>

namespace Korvane {
namespace {

// A date goes through a FILETIME, which begins in the one year, to a DATE, which ends in the other.
constexpr int32_t firstYear = 1601;
constexpr int32_t lastYear = 9999;

TVariant fromDate(const TDateTime& date)
{
    const int32_t year = date.hasDate() ? date.toFields().year : firstYear;
    const uint64_t ticks = date.toFileTime();
    const FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME fields;
    TVariant variant;
    if (year >= firstYear && year <= lastYear && FileTimeToSystemTime(&time, &fields) &&
        SystemTimeToVariantTime(&fields, &variant.date))
        variant.vt = VT_DATE;
    return variant;
}

// An array that starts at 0, filled by `fill(elements)`.
template <typename Element>
TVariant makeArray(VARTYPE elementType, size_t count, auto fill)
{
    SAFEARRAYBOUND bounds = {.cElements = static_cast<ULONG>(count), .lLbound = 0};
    TVariant variant;
    variant.vt = VT_ARRAY | elementType;
    variant.parray = SafeArrayCreate(elementType, 1, &bounds);
    if (!variant.parray)
        return {};
    if (const TSafeArrayLock<Element> lock(*variant.parray); lock)
        fill(lock.elements());
    return variant;
}

TVariant fromArray(const TArray& array)
{
    const auto nesting = TNesting::ofArrays();
    if (!nesting)
        return {};
    return makeArray<VARIANT>(VT_VARIANT, array.count(), [&](std::span<VARIANT> elements) {
        std::ranges::transform(array.values(), elements.begin(), [](const TValue& element) {
            return comValueToVariant(element).detach();
        });
    });
}

// Servers rely on the bytes being signed.
TVariant fromBuffer(const TBuffer& buffer)
{
    return makeArray<uint8_t>(VT_I1, buffer.size(), [&](std::span<uint8_t> elements) {
        std::ranges::copy(buffer, elements.begin());
    });
}

TVariant inOwnForm(const TValue& value)
{
    TVariant variant;
    switch (value.type()) {
    case TValueType::undef:
        break;
    case TValueType::boolean:
        variant.vt = VT_BOOL;
        variant.boolVal = value.asBool() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case TValueType::int32:
        variant.vt = VT_I4;
        variant.lVal = value.asInt();
        break;
    case TValueType::uint32:
        variant.vt = VT_UI4;
        variant.ulVal = value.asUInt();
        break;
    case TValueType::int64:
        variant.vt = VT_I8;
        variant.llVal = value.asInt64();
        break;
    case TValueType::real:
        variant.vt = VT_R8;
        variant.dblVal = value.asFloat();
        break;
    case TValueType::string:
        variant.vt = VT_BSTR;
        variant.bstrVal = TBstr(value.asString()).detach();
        break;
    case TValueType::object:
        variant.vt = VT_DISPATCH;
        if (TUnknown* object = value.asObject())
            variant.pdispVal = static_cast<IDispatch*>(object->queryInterface("IDispatch"));
        break;
    case TValueType::date:
        return fromDate(value.asDate());
    case TValueType::array:
        return fromArray(value.asArray());
    case TValueType::buffer:
        return fromBuffer(value.asBuffer());
    }
    return variant;
}

} // namespace

TVariant comValueToVariant(const TValue& value, VARTYPE target)
{
    TVariant variant = inOwnForm(value);
    if (target == VT_EMPTY || target == VT_VOID || target == VT_VARIANT || target == variant.vt)
        return variant;
    TVariant converted = TVariant::converted(variant, target);
    return std::move(converted.vt != VT_EMPTY ? converted : variant);
}

} // namespace Korvane

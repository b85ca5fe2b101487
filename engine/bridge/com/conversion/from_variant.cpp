#include "engine/bridge/com/conversion/variant.h"

#include "engine/bridge/com/client/com_import.h"
#include "engine/core/value/nesting.h"

#include <cmath>
#include <ranges>

namespace Korvane {
namespace {

bool isByteType(VARTYPE type)
{
    return type == VT_I1 || type == VT_UI1;
}

TValue fromDate(DATE date)
{
    SYSTEMTIME fields;
    FILETIME time;
    if (!std::isfinite(date) || !VariantTimeToSystemTime(date, &fields) ||
        !SystemTimeToFileTime(&fields, &time))
        return {};
    return TDateTime::fromFileTime(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
}

TValue fromObject(TComPointer<IDispatch> dispatch)
{
    return dispatch ? wrapComDispatch(std::move(dispatch)) : TObjectPointer();
}

// A value is made in full or not at all.
TValue fromVariants(std::ranges::sized_range auto variants)
{
    TArray elements;
    if (!elements.reserve(variants.size()))
        return {};
    for (const VARIANT& variant : variants)
        elements.append(comVariantToValue(variant));
    return elements;
}

TValue fromArray(SAFEARRAY* array, VARTYPE elementType)
{
    const auto nesting = TNesting::ofArrays();
    if (!nesting || (array && array->cDims != 1))
        return {};
    if (array && isByteType(elementType)) {
        const TSafeArrayLock<const uint8_t> bytes(*array);
        return bytes ? TBuffer(bytes.elements()) : TValue();
    }
    if (array && elementType == VT_VARIANT) {
        const TSafeArrayLock<const VARIANT> variants(*array);
        return variants ? fromVariants(variants.elements()) : TValue();
    }
    return TArray();
}

TValue fromDecimal(const VARIANT& variant)
{
    const TVariant whole = TVariant::converted(variant, VT_I4);
    if (whole.vt == VT_I4)
        return comVariantToValue(whole);
    return comVariantToValue(TVariant::converted(variant, VT_R8));
}

TValue fromReference(const VARIANT& variant)
{
    const TVariant referred = TVariant::copyOf(variant);
    return referred.vt & VT_BYREF ? TValue() : comVariantToValue(referred);
}

} // namespace

TValue comVariantToValue(const VARIANT& variant)
{
    if (variant.vt & VT_BYREF)
        return fromReference(variant);
    if (variant.vt & VT_ARRAY)
        return fromArray(variant.parray, variant.vt & VT_TYPEMASK);

    switch (variant.vt) {
    case VT_BOOL:
        return variant.boolVal != VARIANT_FALSE;
    case VT_I1:
        return int32_t{static_cast<int8_t>(variant.cVal)};
    case VT_I2:
        return int32_t{variant.iVal};
    case VT_I4:
    case VT_INT:
        return int32_t{variant.lVal};
    case VT_UI1:
        return uint32_t{variant.bVal};
    case VT_UI2:
        return uint32_t{variant.uiVal};
    case VT_UI4:
    case VT_UINT:
        return uint32_t{variant.ulVal};
    case VT_I8:
    case VT_UI8:
        return int64_t{variant.llVal};
    case VT_R4:
        return double{variant.fltVal};
    case VT_R8:
        return variant.dblVal;
    case VT_DECIMAL:
        return fromDecimal(variant);
    case VT_DATE:
        return fromDate(variant.date);
    case VT_BSTR:
        return TString(textOfBstr(variant.bstrVal));
    case VT_DISPATCH:
        return fromObject(TComPointer(variant.pdispVal));
    case VT_UNKNOWN:
        return fromObject(variant.punkVal ? queryInterface<IDispatch>(*variant.punkVal) : nullptr);
    default:
        return {};
    }
}

TValue comEmptyValue(VARTYPE type)
{
    if ((type & VT_ARRAY) && isByteType(type & ~VT_ARRAY))
        return TBuffer();
    VARIANT zero = {};
    zero.vt = type;
    return comVariantToValue(zero);
}

TValue comArgumentsToValue(std::span<const VARIANT> arguments)
{
    if (arguments.size() > 1)
        return fromVariants(arguments | std::views::reverse);
    return arguments.empty() ? TValue() : comVariantToValue(arguments.front());
}

} // namespace Korvane

#include "engine/bridge/com/base/automation.h"

#include "engine/bridge/com/base/ole_session.h"

#include <utility>

namespace Korvane {

std::u16string_view textOfBstr(BSTR text)
{
    return {reinterpret_cast<const char16_t*>(text), SysStringLen(text)};
}

TBstr::TBstr(std::u16string_view text)
    : string(SysAllocStringLen(asWide(text.data()), static_cast<UINT>(text.size())))
{}

BSTR TBstr::detach()
{
    return std::exchange(string, nullptr);
}

TVariant& TVariant::operator=(TVariant other) noexcept
{
    std::swap<VARIANT>(*this, other);
    return *this;
}

TVariant::~TVariant()
{
    if (vt != VT_EMPTY && !isProcessEnding())
        VariantClear(this);
}

TVariant TVariant::copyOf(const VARIANT& source)
{
    TVariant copy;
    const bool refersToNothing = (source.vt & VT_BYREF) && !source.byref;
    if (refersToNothing || FAILED(VariantCopyInd(&copy, const_cast<VARIANT*>(&source))))
        copy.vt = VT_EMPTY;
    return copy;
}

TVariant TVariant::converted(const VARIANT& source, VARTYPE type)
{
    TVariant result;
    if (FAILED(VariantChangeType(&result, const_cast<VARIANT*>(&source), 0, type)))
        result.vt = VT_EMPTY;
    return result;
}

VARIANT TVariant::detach()
{
    const VARIANT content = *this;
    vt = VT_EMPTY;
    return content;
}

TExceptionInfo::~TExceptionInfo()
{
    for (BSTR text : {bstrSource, bstrDescription, bstrHelpFile})
        SysFreeString(text);
}

} // namespace Korvane

#pragma once

#include <ole2.h>

#include <span>
#include <string_view>

// Owners for the strings, variants and arrays of OLE Automation.
namespace Korvane {

inline const wchar_t* asWide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

// Null is the empty text.
inline std::u16string_view asText(const wchar_t* text)
{
    return text ? reinterpret_cast<const char16_t*>(text) : u"";
}

// All of the string, which may hold zero units. Null is the empty text.
std::u16string_view textOfBstr(BSTR text);

class TBstr {
public:
    TBstr() = default;
    // Not null for the empty text, but null if there is no memory.
    explicit TBstr(std::u16string_view text);
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    ~TBstr() { SysFreeString(string); }

    // For a call that hands out a string, while this one is null.
    BSTR* out() { return &string; }
    [[nodiscard]] BSTR detach();
    std::u16string_view view() const { return textOfBstr(string); }

private:
    BSTR string = nullptr;
};

// It adds no field, so an array of these is an array of VARIANTs.
struct TVariant : VARIANT {
    TVariant() : VARIANT() {}
    TVariant(TVariant&& other) noexcept : VARIANT(other.detach()) {}
    TVariant& operator=(TVariant other) noexcept;
    ~TVariant();

    // A copy of the value, or of what it refers to. Empty if that fails.
    static TVariant copyOf(const VARIANT& source);
    // Empty if the value cannot be converted.
    static TVariant converted(const VARIANT& source, VARTYPE type);

    [[nodiscard]] VARIANT detach();
};
static_assert(sizeof(TVariant) == sizeof(VARIANT));

// Keeps the elements of a one-dimensional array where they are.
template <typename Element>
class TSafeArrayLock {
public:
    explicit TSafeArrayLock(SAFEARRAY& locked)
    {
        const bool fits = locked.cDims == 1 && locked.cbElements == sizeof(Element) &&
                          (locked.pvData || locked.rgsabound[0].cElements == 0);
        if (fits && SUCCEEDED(SafeArrayLock(&locked)))
            array = &locked;
    }

    TSafeArrayLock(const TSafeArrayLock&) = delete;
    TSafeArrayLock& operator=(const TSafeArrayLock&) = delete;

    ~TSafeArrayLock()
    {
        if (array)
            SafeArrayUnlock(array);
    }

    // False if the array has another shape or other elements.
    explicit operator bool() const { return array != nullptr; }

    std::span<Element> elements() const
    {
        return {static_cast<Element*>(array->pvData), array->rgsabound[0].cElements};
    }

private:
    SAFEARRAY* array = nullptr;
};

// The arguments of an Invoke, last first. Callers may leave out the record.
inline std::span<const VARIANT> argumentsOf(const DISPPARAMS* parameters)
{
    if (!parameters || !parameters->rgvarg)
        return {};
    return {parameters->rgvarg, parameters->cArgs};
}

// What a failing Invoke may say about its failure.
struct TExceptionInfo : EXCEPINFO {
    TExceptionInfo() : EXCEPINFO() {}
    TExceptionInfo(const TExceptionInfo&) = delete;
    TExceptionInfo& operator=(const TExceptionInfo&) = delete;
    ~TExceptionInfo();
};

} // namespace Korvane

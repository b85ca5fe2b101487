#pragma once

#include <string_view>

// Character classes and comparisons that know ASCII only, whatever the host's locale is.

constexpr bool isAsciiDigit(char32_t unit)
{
    return unit >= '0' && unit <= '9';
}

constexpr bool isAsciiLetter(char32_t unit)
{
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool isAsciiSpace(char32_t unit)
{
    return unit == ' ' || (unit >= '\t' && unit <= '\r');
}

template <typename Unit>
constexpr Unit toAsciiLower(Unit unit)
{
    return unit >= 'A' && unit <= 'Z' ? static_cast<Unit>(unit + ('a' - 'A')) : unit;
}

// The value of a hexadecimal digit of either case, or -1.
constexpr int hexDigitValue(char32_t unit)
{
    if (isAsciiDigit(unit))
        return static_cast<int>(unit - '0');
    const char32_t lower = toAsciiLower(unit);
    return lower >= 'a' && lower <= 'f' ? static_cast<int>(lower - 'a') + 10 : -1;
}

// Negative, zero or positive. A to Z count as a to z, so "_" sorts before every letter.
int compareIgnoringCase(std::u16string_view a, std::u16string_view b);
int compareIgnoringCase(std::string_view a, std::string_view b);

inline bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && (a.data() == b.data() || compareIgnoringCase(a, b) == 0);
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && compareIgnoringCase(a, b) == 0;
}

// Orders the keys of a map or a sorted vector.
struct tLessIgnoringCase {
    using is_transparent = void;

    bool operator()(std::u16string_view a, std::u16string_view b) const
    {
        return compareIgnoringCase(a, b) < 0;
    }
};

#include "engine/core/number_text.h"

#include "engine/core/ascii.h"
#include "engine/core/encoding.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

// Takes the white space and the sign off the text, and tells whether the sign was a minus.
bool takeSign(std::u16string_view& text)
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+'))
        text.remove_prefix(1);
    return negative;
}

// The leading decimal digits, unless they stand for more than the limit.
std::optional<uint64_t> readMagnitude(std::u16string_view text, uint64_t limit)
{
    uint64_t magnitude = 0;
    for (const char16_t unit : text) {
        if (!isAsciiDigit(unit))
            break;
        const unsigned digit = unit - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return magnitude;
}

template <typename Integer>
Integer parseInteger(std::u16string_view text)
{
    using Limits = std::numeric_limits<Integer>;

    const bool negative = takeSign(text);
    const auto magnitude = readMagnitude(text, Limits::max());
    if (!magnitude)
        return negative && Limits::is_signed ? Limits::min() : Limits::max();
    return static_cast<Integer>(negative ? 0 - *magnitude : *magnitude);
}

// Takes "0x" off the text if a hexadecimal number follows.
bool takeHexPrefix(std::u16string_view& text)
{
    if (!equalsIgnoringCase(text.substr(0, 2), u"0x"))
        return false;
    const size_t firstDigit = text.substr(2).starts_with(u'.') ? 3 : 2;
    if (firstDigit >= text.size() || hexDigitValue(text[firstDigit]) < 0)
        return false;
    text.remove_prefix(2);
    return true;
}

// As much of the text as could belong to an unsigned number.
std::u16string_view numberCandidate(std::u16string_view text, char16_t exponentLetter)
{
    size_t length = 0;
    char16_t previous = 0;
    for (const char16_t unit : text) {
        const bool exponentSign = (unit == '+' || unit == '-') && previous == exponentLetter;
        if (!isAsciiDigit(unit) && !isAsciiLetter(unit) && unit != '.' && !exponentSign)
            break;
        previous = toAsciiLower(unit);
        ++length;
    }
    return text.substr(0, length);
}

// Whether a number that no double can hold is too large rather than too small. Those two are
// hundreds of digits apart, so the place of the first digit that counts is enough to tell.
bool isTooLarge(std::u16string_view number, bool hex)
{
    const size_t exponentAt = number.find_first_of(hex ? u"pP" : u"eE");
    const auto digits = number.substr(0, exponentAt);
    const auto point = static_cast<int64_t>(std::min(digits.find(u'.'), digits.size()));
    const int64_t places = point - static_cast<int64_t>(digits.find_first_not_of(u"0."));
    const int64_t exponent =
        exponentAt == number.npos ? 0 : parseInt64(number.substr(exponentAt + 1));
    constexpr int bitsPerHexDigit = 4;
    return exponent > -(hex ? places * bitsPerHexDigit : places);
}

// Takes the number off the text.
std::optional<double> takeDouble(std::u16string_view& text)
{
    const bool negative = takeSign(text);
    const bool hex = takeHexPrefix(text);
    const TStringA narrow = toMultibyte(numberCandidate(text, hex ? u'p' : u'e'));

    double magnitude = 0;
    const auto [end, error] =
        std::from_chars(narrow.begin(), narrow.end(), magnitude,
                        hex ? std::chars_format::hex : std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const bool tooLarge = isTooLarge(text.substr(0, end - narrow.begin()), hex);
        magnitude = tooLarge ? std::numeric_limits<double>::infinity() : 0;
    }
    text.remove_prefix(end - narrow.begin());
    return negative ? -magnitude : magnitude;
}

} // namespace

int32_t parseInt(std::u16string_view text)
{
    return parseInteger<int32_t>(text);
}

int64_t parseInt64(std::u16string_view text)
{
    return parseInteger<int64_t>(text);
}

uint32_t parseUInt(std::u16string_view text)
{
    return parseInteger<uint32_t>(text);
}

uint64_t parseUInt64(std::u16string_view text)
{
    return parseInteger<uint64_t>(text);
}

double parseDouble(std::u16string_view text)
{
    return takeDouble(text).value_or(0);
}

std::optional<double> parseWholeDouble(std::u16string_view text)
{
    const std::optional<double> number = takeDouble(text);
    return text.empty() ? number : std::nullopt;
}

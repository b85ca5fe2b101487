#include "engine/language/parser/tokens/number_literal.h"

#include "engine/core/number_text.h"

#include <limits>

namespace Korvane {
namespace {

// "0x" and eight digits.
constexpr size_t longestUIntInHex = 10;

bool takeSuffix(std::u16string_view& word, std::u16string_view suffix)
{
    if (word.size() < suffix.size() ||
        !equalsIgnoringCase(word.substr(word.size() - suffix.size()), suffix))
        return false;
    word.remove_suffix(suffix.size());
    return true;
}

// Hexadecimal behind "0x", octal behind "0". No digits at all are 0, which makes `ul` a number.
std::optional<uint64_t> readMagnitude(std::u16string_view digits, uint64_t limit)
{
    unsigned base = digits.starts_with(u'0') ? 8 : 10;
    if (base == 8 && digits.size() > 2 && toAsciiLower(digits[1]) == u'x') {
        base = 16;
        digits.remove_prefix(2);
    }

    uint64_t magnitude = 0;
    for (const char16_t unit : digits) {
        const auto digit = static_cast<unsigned>(hexDigitValue(unit));
        if (digit >= base)
            return std::nullopt;
        magnitude = magnitude > (limit - digit) / base ? limit : magnitude * base + digit;
    }
    return magnitude;
}

template <typename Integer>
TValue readNumber(std::u16string_view digits)
{
    if (const auto magnitude = readMagnitude(digits, std::numeric_limits<Integer>::max()))
        return static_cast<Integer>(*magnitude);
    if (const auto real = parseWholeDouble(digits))
        return *real;
    return {};
}

// Only the last 32 digits count.
TValue readBinary(std::u16string_view digits)
{
    uint32_t bits = 0;
    for (const char16_t digit : digits) {
        if (digit != u'0' && digit != u'1')
            return {};
        bits = bits << 1 | (digit - u'0');
    }
    return bits;
}

TValue readPrefixed(std::u16string_view word)
{
    const std::u16string_view digits = word.substr(2);
    switch (toAsciiLower(word[1])) {
    case u'h':
        return readPrefixed(TString(u"0x") + digits);
    case u'x':
        return word.size() <= longestUIntInHex ? readNumber<uint32_t>(word)
                                               : readNumber<int64_t>(word);
    case u'u':
        return readNumber<uint32_t>(digits);
    case u's':
        return readNumber<int32_t>(digits);
    case u'b':
        return readBinary(digits);
    default:
        return readNumber<uint32_t>(word);
    }
}

// Spares most names the conversions. The letters are those of i64, inf, nan, ui and ul.
bool mayStartNumber(char16_t unit)
{
    const char16_t lower = toAsciiLower(unit);
    return !isAsciiLetter(unit) || lower == u'i' || lower == u'n' || lower == u'u';
}

} // namespace

TValue numberLiteral(std::u16string_view word)
{
    if (word.empty() || !mayStartNumber(word.front()))
        return {};
    if (word.size() >= 2 && word.front() == u'0')
        return readPrefixed(word);
    if (takeSuffix(word, u"ul") || takeSuffix(word, u"ui"))
        return readNumber<uint32_t>(word);
    if (takeSuffix(word, u"i64"))
        return readNumber<int64_t>(word);
    return readNumber<int32_t>(word);
}

} // namespace Korvane

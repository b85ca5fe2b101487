#include "engine/builtins/number_format.h"

#include "engine/core/encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Korvane {
namespace {

constexpr int defaultPrecision = 6;
// Below this power of ten, "%g" changes to an exponent.
constexpr int smallestPlainExponent = -4;

// The longest text that a format may make. It grows with the format, counting the "%" that may
// have been left out.
size_t roomFor(std::u16string_view format)
{
    constexpr size_t leastRoom = 4111;
    constexpr size_t spareRoom = 31;
    const size_t length = format.size() + !format.starts_with(u'%');
    return std::max(leastRoom, 2 * length + spareRoom);
}

// What follows a "%".
struct tConversion {
    bool has(char16_t flag) const { return flags.find(flag) != flags.npos; }
    bool isInteger() const { return std::string_view("diouxX").find(letter) != flags.npos; }
    bool isSigned() const { return !isInteger() || letter == 'd' || letter == 'i'; }
    bool isUpperCase() const { return toAsciiLower(letter) != letter; }

    std::u16string_view flags;
    int width = 0;
    std::optional<int> precision;
    int bits = 32;
    char letter = 0;
};

bool skip(std::u16string_view& text, std::u16string_view start)
{
    const bool found = text.starts_with(start);
    if (found)
        text.remove_prefix(start.size());
    return found;
}

int readCount(std::u16string_view& text, size_t largest)
{
    const int64_t limit = std::min<int64_t>(largest, INT32_MAX / 2);
    int64_t count = 0;
    for (; !text.empty() && isAsciiDigit(text.front()); text.remove_prefix(1))
        count = std::min(count * 10 + (text.front() - '0'), limit);
    return static_cast<int>(count);
}

// The sizes are those of 32-bit Windows on every system.
int readSize(std::u16string_view& text)
{
    constexpr std::pair<std::u16string_view, int> sizes[] = {
        {u"I64", 64}, {u"I32", 32}, {u"ll", 64}, {u"hh", 8},
        {u"h", 16},   {u"l", 32},   {u"L", 32},  {u"I", 32}};
    for (const auto& [prefix, bits] : sizes) {
        if (skip(text, prefix))
            return bits;
    }
    return 32;
}

// Width and precision stop just beyond the room, where they have the same effect as any more.
std::optional<tConversion> readConversion(std::u16string_view& text, size_t room)
{
    constexpr std::u16string_view letters = u"diouxXeEfFgGaA";
    tConversion conversion;
    conversion.flags = text.substr(0, text.find_first_not_of(u"-+ #0"));
    text.remove_prefix(conversion.flags.size());
    conversion.width = readCount(text, room + 1);
    if (skip(text, u"."))
        conversion.precision = readCount(text, room + 1);
    conversion.bits = readSize(text);
    if (text.empty() || letters.find(text.front()) == letters.npos)
        return std::nullopt;
    conversion.letter = static_cast<char>(text.front());
    text.remove_prefix(1);
    return conversion;
}

// A number in lower case, before it is padded to its width.
struct tNumeral {
    bool isNegative = false;
    bool hasHexPrefix = false;
    bool takesZeros = true;
    std::string digits = {};
};

tNumeral spellInteger(const TValue& number, const tConversion& conversion)
{
    constexpr int allBits = 64;
    const int bits = number.type() == TValueType::int64 ? allBits : conversion.bits;
    const uint64_t mask = UINT64_MAX >> (allBits - bits);
    const uint64_t pattern = (bits == allBits ? number.toInt64() : number.toInt()) & mask;
    const bool isNegative = conversion.isSigned() && pattern >> (bits - 1);
    const uint64_t magnitude = isNegative ? -pattern & mask : pattern;

    const char letter = toAsciiLower(conversion.letter);
    const int base = letter == 'x' ? 16 : letter == 'o' ? 8 : 10;
    char spelled[allBits];
    std::string digits;
    if (magnitude != 0)
        digits.assign(spelled, std::to_chars(spelled, std::end(spelled), magnitude, base).ptr);

    const bool needsOctalZero = letter == 'o' && conversion.has('#');
    const size_t length =
        std::max<size_t>(conversion.precision.value_or(1), digits.size() + needsOctalZero);
    digits.insert(0, length - digits.size(), '0');
    return {.isNegative = isNegative,
            .hasHexPrefix = letter == 'x' && conversion.has('#') && magnitude != 0,
            .takesZeros = !conversion.precision,
            .digits = std::move(digits)};
}

std::string toChars(double magnitude, std::chars_format style, std::optional<int> precision)
{
    constexpr size_t longestWholePart = std::numeric_limits<double>::max_exponent10 + 2;
    std::string text(longestWholePart + precision.value_or(0), '\0');
    char* const end = text.data() + text.size();
    const auto written = precision ? std::to_chars(text.data(), end, magnitude, style, *precision)
                                   : std::to_chars(text.data(), end, magnitude, style);
    text.resize(written.ptr - text.data());
    return text;
}

// "%#g", which keeps the zeros at the end.
std::string withSignificantDigits(double magnitude, int count)
{
    std::string scientific = toChars(magnitude, std::chars_format::scientific, count - 1);
    const int exponent = std::stoi(scientific.substr(scientific.rfind('e') + 1));
    if (exponent < smallestPlainExponent || exponent >= count)
        return scientific;
    return toChars(magnitude, std::chars_format::fixed, count - 1 - exponent);
}

std::string spellMagnitude(double magnitude, const tConversion& conversion)
{
    const int precision = conversion.precision.value_or(defaultPrecision);
    switch (toAsciiLower(conversion.letter)) {
    case 'a':
        return toChars(magnitude, std::chars_format::hex, conversion.precision);
    case 'e':
        return toChars(magnitude, std::chars_format::scientific, precision);
    case 'f':
        return toChars(magnitude, std::chars_format::fixed, precision);
    default:
        return conversion.has('#') ? withSignificantDigits(magnitude, std::max(precision, 1))
                                   : toChars(magnitude, std::chars_format::general, precision);
    }
}

tNumeral spellFloat(double number, const tConversion& conversion)
{
    // The sign of a NaN depends on the processor that made it.
    if (std::isnan(number))
        return {.takesZeros = false, .digits = "nan"};
    if (std::isinf(number))
        return {.isNegative = number < 0, .takesZeros = false, .digits = "inf"};

    const bool isHex = toAsciiLower(conversion.letter) == 'a';
    std::string digits = spellMagnitude(std::abs(number), conversion);
    if (conversion.has('#') && digits.find('.') == digits.npos)
        digits.insert(std::min(digits.find(isHex ? 'p' : 'e'), digits.size()), 1, '.');
    return {.isNegative = std::signbit(number), .hasHexPrefix = isHex, .digits = std::move(digits)};
}

std::string pad(const tNumeral& numeral, const tConversion& conversion)
{
    std::string lead;
    if (numeral.isNegative)
        lead = '-';
    else if (conversion.isSigned() && (conversion.has('+') || conversion.has(' ')))
        lead = conversion.has('+') ? '+' : ' ';
    if (numeral.hasHexPrefix)
        lead += "0x";

    std::string text = lead + numeral.digits;
    const size_t missing = std::max<size_t>(conversion.width, text.size()) - text.size();
    if (conversion.has('-'))
        text.append(missing, ' ');
    else if (conversion.has('0') && numeral.takesZeros)
        text.insert(lead.size(), missing, '0');
    else
        text.insert(0, missing, ' ');
    return text;
}

TString convert(const TValue& number, const tConversion& conversion)
{
    std::string text = pad(conversion.isInteger() ? spellInteger(number, conversion)
                                                  : spellFloat(number.toFloat(), conversion),
                           conversion);
    if (conversion.isUpperCase()) {
        for (char& unit : text)
            unit = unit >= 'a' && unit <= 'z' ? static_cast<char>(unit - 'a' + 'A') : unit;
    }
    return fromMultibyte(text);
}

} // namespace

TString formatNumber(const TValue& number, std::u16string_view format)
{
    // Nothing behind a zero counts.
    format = format.substr(0, format.find(u'\0'));
    const size_t room = roomFor(format);
    skip(format, u"%");

    TString text;
    bool hasConverted = false;
    do {
        if (skip(format, u"%")) {
            text.append(u'%');
        } else {
            const std::optional<tConversion> conversion = readConversion(format, room);
            if (!conversion || std::exchange(hasConverted, true))
                return {};
            text.append(convert(number, *conversion));
        }
        const std::u16string_view literal = format.substr(0, format.find(u'%'));
        text.append(literal);
        format.remove_prefix(literal.size());
    } while (skip(format, u"%"));
    return text.length() <= room ? text : TString();
}

} // namespace Korvane

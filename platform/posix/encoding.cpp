#include "platform/encoding.h"

#include <cstdint>

namespace platform {
namespace {

// Windows-1252 is Latin-1 but for these bytes.
constexpr uint8_t firstSpecial = 0x80;
constexpr std::u16string_view specials =
    u"\x20AC\x0081\x201A\x0192\x201E\x2026\x2020\x2021\x02C6\x2030\x0160\x2039\x0152\x008D\x017D"
    u"\x008F\x0090\x2018\x2019\x201C\x201D\x2022\x2013\x2014\x02DC\x2122\x0161\x203A\x0153\x009D"
    u"\x017E\x0178";

bool isSpecial(char32_t code)
{
    return code >= firstSpecial && code < firstSpecial + specials.size();
}

char toAnsiByte(char16_t unit)
{
    if (unit <= UINT8_MAX && !isSpecial(unit))
        return static_cast<char>(unit);
    const size_t index = specials.find(unit);
    return index != specials.npos ? static_cast<char>(firstSpecial + index) : '?';
}

} // namespace

std::u16string fromAnsi(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (const uint8_t byte : bytes)
        text += isSpecial(byte) ? specials[byte - firstSpecial] : char16_t{byte};
    return text;
}

std::string toAnsi(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text)
        bytes += toAnsiByte(unit);
    return bytes;
}

} // namespace platform

#include "platform/common/utf8.h"

#include <bit>
#include <optional>

namespace platform {
namespace {

constexpr char32_t firstHighSurrogate = 0xD800;
constexpr char32_t firstLowSurrogate = 0xDC00;
constexpr char32_t firstPaired = 0x10000;
constexpr char32_t lastCharacter = 0x10FFFF;

size_t encodedLength(char32_t character)
{
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < firstPaired ? 3 : 4;
}

std::optional<char32_t> leadingCharacter(std::string_view bytes)
{
    const auto lead = static_cast<uint8_t>(bytes.front());
    const size_t length = std::countl_one(lead);
    if (length == 0)
        return lead;
    if (length == 1 || length > 4 || length > bytes.size())
        return std::nullopt;

    char32_t character = lead & (0x7F >> length);
    for (const char byte : bytes.substr(1, length - 1)) {
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        character = character << 6 | (byte & 0x3F);
    }
    if (encodedLength(character) != length || isSurrogate(character) || character > lastCharacter)
        return std::nullopt;
    return character;
}

void appendUtf16(std::u16string& text, char32_t character)
{
    if (character < firstPaired) {
        text += static_cast<char16_t>(character);
    } else {
        text += static_cast<char16_t>(firstHighSurrogate + ((character - firstPaired) >> 10));
        text += static_cast<char16_t>(firstLowSurrogate + (character & 0x3FF));
    }
}

} // namespace

char32_t takeCharacter(std::u16string_view& text)
{
    const char32_t first = text.front();
    text.remove_prefix(1);
    if (text.empty() || (first & 0xFC00) != firstHighSurrogate ||
        (text.front() & 0xFC00) != firstLowSurrogate)
        return first;

    const char32_t second = text.front();
    text.remove_prefix(1);
    return firstPaired + ((first & 0x3FF) << 10 | (second & 0x3FF));
}

void appendUtf8(std::string& bytes, char32_t character)
{
    static constexpr uint8_t leadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
    size_t following = encodedLength(character) - 1;
    bytes += static_cast<char>(leadMarks[following] | character >> 6 * following);
    while (following-- > 0)
        bytes += static_cast<char>(0x80 | (character >> 6 * following & 0x3F));
}

std::u16string decodeUtf8(std::string_view bytes, char16_t (*substitute)(uint8_t))
{
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        if (const auto character = leadingCharacter(bytes)) {
            appendUtf16(text, *character);
            bytes.remove_prefix(encodedLength(*character));
        } else {
            text += substitute(static_cast<uint8_t>(bytes.front()));
            bytes.remove_prefix(1);
        }
    }
    return text;
}

} // namespace platform

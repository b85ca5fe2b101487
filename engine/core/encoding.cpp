#include "engine/core/encoding.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace {

constexpr int bitsPerContinuation = 6;
constexpr uint8_t continuationMark = 0x80;
constexpr uint8_t continuationBits = 0x3F;
constexpr int longestSequence = 4;

int utf8Length(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// Every unit keeps its value.
template <typename To, typename From>
TBasicString<To> changeWidth(std::basic_string_view<From> text)
{
    TBasicString<To> result;
    if (result.setLength(text.size())) {
        std::transform(text.begin(), text.end(), result.writableText(), [](From unit) {
            return static_cast<To>(static_cast<std::make_unsigned_t<From>>(unit));
        });
    }
    return result;
}

} // namespace

TStringA utf16ToUtf8(std::u16string_view text)
{
    uint64_t size = 0;
    for (const char16_t unit : text)
        size += utf8Length(unit);

    TStringA result;
    if (!result.setLength(size))
        return result;

    constexpr uint8_t leadMarks[] = {0x00, 0xC0, 0xE0};
    char* next = result.writableText();
    for (const char16_t unit : text) {
        int pending = utf8Length(unit) - 1;
        *next++ = static_cast<char>(leadMarks[pending] | unit >> pending * bitsPerContinuation);
        while (pending-- > 0) {
            const int bits = unit >> pending * bitsPerContinuation & continuationBits;
            *next++ = static_cast<char>(continuationMark | bits);
        }
    }
    return result;
}

std::optional<TString> utf8ToUtf16(std::string_view text)
{
    TString result;
    if (!result.reserve(text.size()))
        return std::nullopt;

    for (auto bytes = asBytes(text); !bytes.empty();) {
        // The ones at the top of a lead byte count the bytes of its sequence.
        const int ones = std::countl_one(bytes[0]);
        const size_t length = std::max(ones, 1);
        if (ones == 1 || ones > longestSequence || length > bytes.size())
            return std::nullopt;

        uint32_t code = bytes[0] & 0x7F >> ones;
        for (const uint8_t byte : bytes.subspan(1, length - 1)) {
            if ((byte & ~continuationBits) != continuationMark)
                return std::nullopt;
            code = code << bitsPerContinuation | (byte & continuationBits);
        }
        result.append(ones == longestSequence ? u'?' : static_cast<char16_t>(code));
        bytes = bytes.subspan(length);
    }
    return result;
}

bool isLatin1(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= 0xFF; });
}

TStringA toMultibyte(std::u16string_view text)
{
    return isLatin1(text) ? changeWidth<char>(text) : TStringA();
}

TString fromMultibyte(std::string_view text)
{
    return changeWidth<char16_t>(text);
}

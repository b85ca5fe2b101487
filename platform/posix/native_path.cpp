#include "platform/posix/native_path.h"

#include "platform/common/utf8.h"

#include <algorithm>

namespace platform {
namespace {

constexpr char16_t escapeBase = 0xDC00;

char16_t escape(uint8_t byte)
{
    return escapeBase + byte;
}

// Only what fromNativePath() escapes, or a lone surrogate could smuggle in a '/' or a '.'.
bool isEscape(char32_t character)
{
    return character == escape('\\') || (character >= escape(0x80) && character <= escape(0xFF));
}

} // namespace

std::string toNativePath(std::u16string_view path)
{
    std::string bytes;
    while (!path.empty()) {
        const char32_t character = takeCharacter(path);
        if (character == 0)
            return {};
        if (character == '\\')
            bytes += '/';
        else if (isEscape(character))
            bytes += static_cast<char>(character - escapeBase);
        else
            appendUtf8(bytes, isSurrogate(character) ? replacementCharacter : character);
    }
    return bytes;
}

std::u16string fromNativePath(std::string_view bytes)
{
    std::u16string path = decodeUtf8(bytes, escape);
    std::ranges::replace(path, u'\\', escape('\\'));
    return path;
}

} // namespace platform

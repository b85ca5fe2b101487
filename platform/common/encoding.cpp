#include "platform/encoding.h"

#include "platform/common/utf8.h"

namespace platform {

std::u16string fromUtf8(std::string_view bytes)
{
    return decodeUtf8(bytes, [](uint8_t) { return replacementCharacter; });
}

std::string toUtf8(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const char32_t character = takeCharacter(text);
        appendUtf8(bytes, isSurrogate(character) ? replacementCharacter : character);
    }
    return bytes;
}

} // namespace platform

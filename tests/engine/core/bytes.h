#pragma once

#include "engine/core/buffer.h"
#include "engine/core/encoding.h"

#include <string>

// Bytes as the tests write them: "00 FF 1A".
inline std::string toHex(std::span<const uint8_t> bytes)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes)
        text += {' ', digits[byte / 16], digits[byte % 16]};
    return text.erase(0, 1);
}

inline TBuffer fromHex(std::string_view text)
{
    TBuffer bytes;
    for (size_t at = 0; at < text.size(); at += 3)
        bytes.append(
            static_cast<uint8_t>(hexDigitValue(text[at]) * 16 + hexDigitValue(text[at + 1])));
    return bytes;
}

inline std::string narrow(std::u16string_view text)
{
    return std::string(utf16ToUtf8(text).view());
}

#pragma once

#include "engine/core/string.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The encodings that scripts and peers see. They work unit by unit and know no surrogate pairs, so
// text for the operating system is converted by the platform layer instead.

// Each unit is encoded by itself: a surrogate pair takes six bytes.
TStringA utf16ToUtf8(std::u16string_view text);
// Nothing for a stray, missing or impossible byte. Overlong forms and encoded surrogates are
// accepted, and a four-byte sequence gives "?".
std::optional<TString> utf8ToUtf16(std::string_view text);

bool isLatin1(std::u16string_view text);
// Latin-1, one byte for each unit. A text with a unit above 255 gives the empty string.
TStringA toMultibyte(std::u16string_view text);
TString fromMultibyte(std::string_view text);

inline std::span<const uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// UTF-16LE without a byte-order mark: every system that we run on is little-endian.
inline std::span<const uint8_t> asBytes(std::u16string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)};
}

inline std::string_view asText(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

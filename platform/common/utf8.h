#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The steps that the conversions of texts and of file names share.
namespace platform {

inline constexpr char16_t replacementCharacter = 0xFFFD;

constexpr bool isSurrogate(char32_t character)
{
    return character >= 0xD800 && character <= 0xDFFF;
}

// Removes the first character of a text that is not empty. A lone surrogate is answered as it is.
char32_t takeCharacter(std::u16string_view& text);

void appendUtf8(std::string& bytes, char32_t character);

// Each byte that is not part of a well-formed sequence becomes what `substitute` answers for it.
std::u16string decodeUtf8(std::string_view bytes, char16_t (*substitute)(uint8_t));

} // namespace platform

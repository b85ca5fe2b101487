#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads the number at the start of a text as the C library does in its "C" locale, but with the
// same widths on every system: white space, an optional sign, then as much as fits. A text without
// a number gives 0. The other direction is TString::fromInt and its like.

// Decimal. A number out of range gives the nearer limit.
int32_t parseInt(std::u16string_view text);
int64_t parseInt64(std::u16string_view text);
// Decimal. A magnitude out of range gives the maximum; otherwise a minus sign wraps around.
uint32_t parseUInt(std::u16string_view text);
uint64_t parseUInt64(std::u16string_view text);

// Decimal, hexadecimal behind "0x", "inf" or "nan", correctly rounded. A number out of range gives
// infinity or zero.
double parseDouble(std::u16string_view text);
// Likewise, but nothing unless the number takes up the whole text.
std::optional<double> parseWholeDouble(std::u16string_view text);

#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-16 and the texts of the outside world. None depends on the C locale.
namespace platform {

// The system's ANSI code page, which on Linux is Windows-1252. What it lacks becomes '?'.
std::u16string fromAnsi(std::string_view bytes);
std::string toAnsi(std::u16string_view text);

// Standard UTF-8. Malformed sequences and lone surrogates become U+FFFD.
std::u16string fromUtf8(std::string_view bytes);
std::string toUtf8(std::u16string_view text);

} // namespace platform

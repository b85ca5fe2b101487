#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text on the standard streams: UTF-8, or UTF-16 where the stream is a Windows console.
namespace platform {

// Writes to the standard output, in order with the host's own printf, and flushes.
void writeConsole(std::u16string_view text);

// The next line of the standard input without its line end, or nothing at the end of the input.
// What lies beyond the limit is dropped.
std::optional<std::u16string> readConsoleLine(size_t maxUnits);

} // namespace platform

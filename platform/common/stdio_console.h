#pragma once

#include <optional>
#include <string>
#include <string_view>

// The console's two operations as UTF-8 on the standard streams.
namespace platform {

void writeStdout(std::u16string_view text);
std::optional<std::u16string> readStdinLine(size_t maxUnits);

} // namespace platform

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Nothing when the variable is not set.
std::optional<std::u16string> environmentVariable(std::u16string_view name);

// An empty value removes the variable. Refuses a name that is empty or holds '=' or a zero unit.
bool setEnvironmentVariable(std::u16string_view name, std::u16string_view value);

// The arguments of the process, without the program's name.
std::optional<std::vector<std::u16string>> commandLineArguments();

} // namespace platform

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr bool isVariableName(std::u16string_view name)
{
    return !name.empty() && name.find(u'=') == name.npos && name.find(u'\0') == name.npos;
}

// Nothing when the variable is not set.
std::optional<std::u16string> environmentVariable(std::u16string_view name);

// An empty value removes the variable. Refuses what is not a variable name.
bool setEnvironmentVariable(std::u16string_view name, std::u16string_view value);

// The arguments of the process, without the program's name.
std::optional<std::vector<std::u16string>> commandLineArguments();

} // namespace platform

#pragma once

#include "plugins/interface/korvane_plugin.h"

#include <optional>
#include <string_view>

namespace plugin {

// The serial-bus number that a plugin answers to unless it has reason to choose another.
constexpr uint16_t defaultSerialDevice = 8;

// Writes who the plugin is into the host's own record. Both texts must be static.
void introduce(tPluginHost& host, const char* name, const char* version);

// Answers an int variable, or nothing if the host has none of that name.
std::optional<int32_t> intVariable(const tPluginHost& host, const char* name);

// Answers the host's command line, which is empty if the host gave none.
std::string_view commandLine(const tPluginHost& host);

// Searches the whole command line for `option`, and answers everything behind its first occurrence.
std::optional<std::string_view> textAfterOption(const tPluginHost& host, std::string_view option);

} // namespace plugin

#include "plugins/common/host_record.h"

#include <cstring>

namespace plugin {

void introduce(tPluginHost& host, const char* name, const char* version)
{
    host.pluginName = name;
    host.pluginVersion = version;
}

std::optional<int32_t> intVariable(const tPluginHost& host, const char* name)
{
    const void* address = host.getVariable(name);
    if (!address)
        return std::nullopt;

    // The name may come from a script and belong to a text, which need not be aligned.
    int32_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

std::string_view commandLine(const tPluginHost& host)
{
    return host.commandLine ? host.commandLine : "";
}

std::optional<std::string_view> textAfterOption(const tPluginHost& host, std::string_view option)
{
    const std::string_view line = commandLine(host);
    const size_t position = line.find(option);
    if (position == std::string_view::npos)
        return std::nullopt;
    return line.substr(position + option.size());
}

} // namespace plugin

#include "platform/environment.h"

#include "platform/windows/native.h"

#include <cstdlib>
#include <shellapi.h>

namespace platform {

std::optional<std::u16string> environmentVariable(std::u16string_view name)
{
    const std::wstring wide = toWide(name);
    if (!isVariableName(name) || GetEnvironmentVariableW(wide.c_str(), nullptr, 0) == 0)
        return std::nullopt;
    return queryText([&](wchar_t* text, DWORD room) {
        return GetEnvironmentVariableW(wide.c_str(), text, room);
    });
}

bool setEnvironmentVariable(std::u16string_view name, std::u16string_view value)
{
    if (!isVariableName(name))
        return false;
    // The C runtime keeps a copy of the environment.
    _wputenv((toWide(name) + L'=' + toWide(value)).c_str());
    return SetEnvironmentVariableW(toWide(name).c_str(),
                                   value.empty() ? nullptr : toWide(value).c_str()) ||
           GetLastError() == ERROR_ENVVAR_NOT_FOUND;
}

std::optional<std::vector<std::u16string>> commandLineArguments()
{
    int count = 0;
    const auto release = [](wchar_t** words) { LocalFree(words); };
    const std::unique_ptr<wchar_t*[], decltype(release)> words(
        CommandLineToArgvW(GetCommandLineW(), &count));
    if (!words)
        return std::nullopt;

    std::vector<std::u16string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(fromWide(words[i]));
    return arguments;
}

} // namespace platform

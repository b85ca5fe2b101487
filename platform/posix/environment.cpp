#include "platform/environment.h"

#include "platform/encoding.h"
#include "platform/file.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

// Keeps at least our own threads from reading the environment while one of them changes it.
std::mutex environmentLock;

} // namespace

std::optional<std::u16string> environmentVariable(std::u16string_view name)
{
    if (!isVariableName(name))
        return std::nullopt;
    const std::lock_guard lock(environmentLock);
    const char* value = std::getenv(toUtf8(name).c_str());
    return value ? std::optional(fromUtf8(value)) : std::nullopt;
}

bool setEnvironmentVariable(std::u16string_view name, std::u16string_view value)
{
    if (!isVariableName(name))
        return false;
    const std::lock_guard lock(environmentLock);
    if (value.empty())
        return unsetenv(toUtf8(name).c_str()) == 0;
    return setenv(toUtf8(name).c_str(), toUtf8(value).c_str(), 1) == 0;
}

std::optional<std::vector<std::u16string>> commandLineArguments()
{
    // A library is not handed the arguments of its process.
    const auto content = readFile(u"/proc/self/cmdline");
    if (!content)
        return std::nullopt;

    std::vector<std::u16string> arguments;
    const auto end = content->end();
    for (auto zero = std::find(content->begin(), end, 0); end - zero > 1;) {
        const auto start = zero + 1;
        zero = std::find(start, end, 0);
        arguments.push_back(fromUtf8(std::string(start, zero)));
    }
    return arguments;
}

} // namespace platform

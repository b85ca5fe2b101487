#include "platform/common/stdio_console.h"

#include "platform/broken_pipe_guard.h"
#include "platform/encoding.h"

#include <cstdio>

namespace platform {

void writeStdout(std::u16string_view text)
{
    const std::string bytes = toUtf8(text);
    const BrokenPipeGuard guard;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::optional<std::u16string> readStdinLine(size_t maxUnits)
{
    constexpr size_t mostBytesPerUnit = 4;
    int byte = std::getchar();
    if (byte == EOF)
        return std::nullopt;

    std::string line;
    for (; byte != EOF && byte != '\n'; byte = std::getchar()) {
        if (line.size() / mostBytesPerUnit <= maxUnits)
            line += static_cast<char>(byte);
    }
    if (line.ends_with('\r'))
        line.pop_back();
    return fromUtf8(line).substr(0, maxUnits);
}

} // namespace platform

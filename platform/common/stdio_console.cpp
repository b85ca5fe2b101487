#include "platform/common/stdio_console.h"

#include "platform/broken_pipe_guard.h"
#include "platform/encoding.h"
#include "platform/handle.h"

#include <cstdio>

namespace platform {

void writeStdout(std::u16string_view text)
{
    const std::string bytes = toUtf8(text);
    const BrokenPipeGuard guard;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// Byte by byte from the descriptor, since a buffer would take input from the read that follows,
// such as that of a Stream on the standard input.
std::optional<std::u16string> readStdinLine(size_t maxUnits)
{
    constexpr size_t mostBytesPerUnit = 4;
    Handle input(standardInput(), Ownership::borrowed);
    uint8_t byte = 0;
    const auto next = [&] { return input.read({&byte, 1}, waitForever).status == IoStatus::done; };
    if (!next())
        return std::nullopt;

    std::string line;
    for (bool more = true; more && byte != '\n'; more = next()) {
        if (line.size() / mostBytesPerUnit <= maxUnits)
            line += static_cast<char>(byte);
    }
    if (line.ends_with('\r'))
        line.pop_back();
    return fromUtf8(line).substr(0, maxUnits);
}

} // namespace platform

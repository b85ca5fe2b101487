#include "platform/console.h"

#include "platform/common/stdio_console.h"
#include "platform/windows/native.h"

#include <cstdio>

namespace platform {
namespace {

// The standard stream if that is a console, else null.
HANDLE console(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    DWORD mode;
    return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

void writeConsole(std::u16string_view text)
{
    const HANDLE output = console(STD_OUTPUT_HANDLE);
    if (!output)
        return writeStdout(text);

    // Older consoles refuse long texts.
    constexpr size_t largestPart = 8192;
    std::fflush(stdout);
    for (DWORD written = 0; !text.empty(); text.remove_prefix(written)) {
        const auto count = static_cast<DWORD>(std::min(text.size(), largestPart));
        if (!WriteConsoleW(output, text.data(), count, &written, nullptr) || written == 0)
            return;
    }
}

std::optional<std::u16string> readConsoleLine(size_t maxUnits)
{
    const HANDLE input = console(STD_INPUT_HANDLE);
    if (!input)
        return readStdinLine(maxUnits);

    constexpr char16_t endOfInput = 0x1A;
    std::u16string line;
    for (char16_t unit = 0; unit != u'\n';) {
        DWORD count = 0;
        if (!ReadConsoleW(input, &unit, 1, &count, nullptr) || count == 0)
            return line.empty() ? std::nullopt : std::optional(line);
        if (unit != u'\r' && unit != u'\n' && line.size() < maxUnits)
            line += unit;
    }
    return line.starts_with(endOfInput) ? std::nullopt : std::optional(line);
}

} // namespace platform

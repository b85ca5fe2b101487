#include "platform/console.h"

#include "platform/common/stdio_console.h"

namespace platform {

void writeConsole(std::u16string_view text)
{
    writeStdout(text);
}

std::optional<std::u16string> readConsoleLine(size_t maxUnits)
{
    return readStdinLine(maxUnits);
}

} // namespace platform

#include "tests/support/posix/pseudo_terminal.h"

#include "platform/posix/descriptor.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>

namespace support {

PseudoTerminal::PseudoTerminal(int number) : variable("KORVANE_COM" + std::to_string(number))
{
    const int descriptor = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    farEnd = platform::adopt(descriptor);
    if (descriptor < 0 || grantpt(descriptor) != 0 || unlockpt(descriptor) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    device = ptsname(descriptor);
    setenv(variable.c_str(), device.c_str(), 1);
}

PseudoTerminal::~PseudoTerminal()
{
    unsetenv(variable.c_str());
}

} // namespace support

#include "tests/plugins/dialbox/peer_system.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

void ignoreInterrupts()
{
    std::signal(SIGINT, SIG_IGN);
}

void closeInput()
{
    close(STDIN_FILENO);
}

std::string describeHandles()
{
    std::string open;
    for (int descriptor = 0; descriptor < 256; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0)
            open += std::to_string(descriptor) + ' ';
    }
    return open;
}

/*
 * Redirects descriptor 1 itself. A native handle here is the descriptor plus one, hence the
 * additions and subtractions.
 */
#include "tests/plugins/reelcast/stdout_pipe.h"

#include <cstdio>
#include <unistd.h>

CStdoutPipe::CStdoutPipe() : original(dup(STDOUT_FILENO) + 1)
{
    // Text still buffered from before would otherwise end up in the pipe.
    std::fflush(stdout);
    dup2(static_cast<int>(pipe.writeEnd.native() - 1), STDOUT_FILENO);
}

CStdoutPipe::~CStdoutPipe()
{
    const int descriptor = static_cast<int>(original - 1);
    dup2(descriptor, STDOUT_FILENO);
    close(descriptor);
}

#pragma once

#include "platform/handle.h"

// Leads the standard output of this process into a pipe for as long as it lives.
class CStdoutPipe {
public:
    CStdoutPipe();
    ~CStdoutPipe();

    platform::Pipe pipe = platform::createPipe(platform::PipeEnd::read).value();

private:
    platform::NativeHandle original;
};

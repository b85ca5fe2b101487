#pragma once

#include "platform/child_process.h"
#include "plugins/dialbox/outputs/buffered_stream.h"

#include <string>

namespace dialbox {

// A stream to a program's standard input, and from its standard output and error. The first poll
// starts the program. The stream ends when that fails or the program closes its output, and the
// program is ended with it.
class CMessageProcess final : public CBufferedStream {
public:
    // An empty folder stands for the current one.
    CMessageProcess(IStreamSend& receiver, std::u16string commandLine, std::u16string folder);
    ~CMessageProcess() override;

    StreamState poll() override;

private:
    void flush();

    const std::u16string childCommandLine;
    const std::u16string folder;
    std::unique_ptr<platform::ChildProcess> child;
};

} // namespace dialbox

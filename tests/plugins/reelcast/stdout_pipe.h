#pragma once

#include "engine/core/scope_guard.h"
#include "platform/handle.h"

#include <atomic>
#include <future>
#include <string>

// Leads the standard output of this process into a pipe for as long as it lives.
class CStdoutPipe {
public:
    CStdoutPipe();
    ~CStdoutPipe();

    platform::Pipe pipe = platform::createPipe(platform::PipeEnd::read).value();

private:
    platform::NativeHandle original;
};

// What `produce` writes to the standard output, read while it runs so that the pipe never fills.
template <typename Produce>
std::string standardOutputOf(Produce produce)
{
    std::string output;
    {
        CStdoutPipe redirection;
        std::atomic<bool> stopped = false;
        const auto reader = std::async(std::launch::async, [&] {
            for (uint8_t block[4096];;) {
                const bool nothingMoreComes = stopped;
                const platform::IoResult result = redirection.pipe.readEnd.read(block, 50);
                output.append(block, block + result.count);
                if (!result.done() && nothingMoreComes)
                    return;
            }
        });
        const TScopeExit stopReader([&] { stopped = true; });
        produce();
    }
    return output;
}

#pragma once

#include "platform/child_process.h"
#include "platform/encoding.h"
#include "tests/support/files.h"

namespace support {

constexpr uint32_t childPatienceMs = 30'000;

// Starts child_program.cpp with the arguments, in the folder, with KORVANE_CHILD=set as its only
// variable.
inline std::unique_ptr<platform::ChildProcess> startChild(std::u16string_view arguments,
                                                          std::u16string_view folder = {})
{
    const std::u16string line = u'"' + platform::fromUtf8(KORVANE_BINARY_DIR "/" CHILD_PROGRAM) +
                                u"\" " + std::u16string(arguments);
    return platform::ChildProcess::start({.commandLine = line,
                                          .folder = folder,
                                          .environment = {u"KORVANE_CHILD=set"},
                                          .pipeName = u"korvane-child-test"});
}

// All that comes from the handle until it ends.
inline std::string readToEnd(platform::Handle& output)
{
    std::string all;
    for (;;) {
        std::array<uint8_t, 4096> room{};
        const auto result = output.read(room, childPatienceMs);
        if (!result.done())
            return result.status == platform::IoStatus::failed ? all : all + "<timed out>";
        all += asText(std::span(room).first(result.count));
    }
}

} // namespace support

// A program for the tests of child processes, alike on every system.
//   child_program echo         copies its input to its output, byte for byte, until the input ends
//   child_program show ARG...  writes its arguments, its folder and $KORVANE_CHILD, each behind '|'
//   child_program wait         waits for its end
//   child_program console      echoes each line of its input, cut to 8 units, as [line]
#include "platform/console.h"
#include "platform/handle.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

int main(int count, char** arguments)
{
    const char* mode = count > 1 ? arguments[1] : "";
    if (std::strcmp(mode, "echo") == 0) {
        // The C library's streams would translate line ends on Windows.
        platform::Handle input(platform::standardInput(), platform::Ownership::borrowed);
        platform::Handle output(platform::standardOutput(), platform::Ownership::borrowed);
        std::array<uint8_t, 4096> buffer;
        for (platform::IoResult read; (read = input.read(buffer, platform::waitForever)).done();) {
            if (!output.write(std::span(buffer).first(read.count), platform::waitForever).done())
                return 1;
        }
    } else if (std::strcmp(mode, "show") == 0) {
        for (int i = 2; i < count; ++i)
            std::printf("|%s", arguments[i]);
        const char* variable = std::getenv("KORVANE_CHILD");
        std::printf("|%s|%s", std::filesystem::current_path().filename().string().c_str(),
                    variable ? variable : "-");
    } else if (std::strcmp(mode, "wait") == 0) {
        std::printf("waiting");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    } else if (std::strcmp(mode, "console") == 0) {
        constexpr size_t longestLine = 8;
        while (const auto line = platform::readConsoleLine(longestLine))
            platform::writeConsole(u"[" + *line + u"]");
    } else {
        return 2;
    }
    return 0;
}

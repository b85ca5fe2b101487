#include "tests/plugins/cuebridge/fixture.h"

#include <filesystem>

namespace {

using MissingScript = Bridge;

// With no window to ask in, the plugin says which script it has looked for and why it cannot start
// it. A compile error has its own message.
TEST_F(MissingScript, IsNamedWithWhatIsWrongWithIt)
{
    // The tests may run with the right to read any file, but the engine reads none beyond 2 GiB.
    const PluginFile unreadable("unreadable.kvx", "");
    const std::string folder = KORVANE_BINARY_DIR "/";
    std::filesystem::resize_file(folder + "unreadable.kvx", uint64_t{1} << 31);
    const std::pair<std::string, std::string> cases[] = {
        {"absent.kvx",
         "Korvane: No script to start, as there is no file " + folder + "absent.kvx;"},
        {"", "Korvane: No script to start, as " + folder + " is a folder;"},
        {"unreadable.kvx", "Korvane: The script " + folder + "unreadable.kvx cannot be read;"},
    };
    for (const auto& [name, shown] : cases) {
        plugin.deinitialize();
        machine.commandLine = "emulator --script-file " + name;
        EXPECT_FALSE(plugin.initialize()) << name;
        EXPECT_EQ(output(), shown) << name;
    }
}

} // namespace

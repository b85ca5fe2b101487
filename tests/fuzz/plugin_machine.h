#pragma once

#include "examples/emuhost/machine.h"

#include <span>
#include <string_view>

namespace fuzz {

// The setting that would open the configuration page in a browser.
constexpr std::string_view browserSetting = "Web Config";

// The machine of a fuzz target, with one plugin in it. It lasts for the whole run: the fuzzer
// counts what a module has covered in that module's memory, so the module must stay loaded.
struct tPluginMachine {
    // Settings that the target leaves alone, such as one that opens a browser.
    explicit tPluginMachine(std::string_view name, std::string_view untouchable = {});

    // The plugin's block just after it started, which puts it back as it was.
    void restart() { plugin.loadBlock(freshBlock); }

    // Makes the accesses that the bytes describe, three bytes each, as a program on the machine
    // and its user would.
    void play(std::span<const uint8_t> accesses);

    // Reads every register, clocks the plugin and saves its block, which uses whatever state a
    // snapshot has brought in.
    void exercise();

    emuhost::CMachine machine;
    emuhost::CPlugin& plugin;
    const std::string untouchable;
    const std::vector<uint8_t> freshBlock;
};

// The one machine of a target that drives a plugin, made at the first call.
tPluginMachine& targetMachine();

} // namespace fuzz

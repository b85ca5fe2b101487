#pragma once

#include "plugins/common/ram_image.h"
#include "plugins/common/ram_module.h"
#include "plugins/interface/korvane_plugin.h"
#include "plugins/memvault/geo_ram.h"
#include "plugins/memvault/snapshot.h"

#include <memory>

namespace memvault {

// The cartridge: one RAM image, and the device that the current mode puts in front of it. The
// expansion pages are watched exactly while the mode is not `none`.
class CExpansion {
public:
    explicit CExpansion(CGeoRam& geoRam) : geoRam(geoRam) {}

    // Starts as an empty 2 MB unit.
    void plugIn(const tPluginHost& record);
    void unplug();
    // For a host that ends the plugin in one of its callbacks: a transfer under way ends, and the
    // host is called no more.
    void retire();

    void clock(uint32_t cycles);
    const uint8_t* initCartridge(int* mode, int* flag);

    // Answers whether the cartridge took the access.
    bool access(uint16_t address, uint8_t& value, bool write, bool peek);

    // Both as EMX_PluginSnapshot does. A damaged block changes nothing.
    uint32_t save(std::span<uint8_t> block) const;
    void load(std::span<const uint8_t> block);

    void configure(int command, tPluginConfig& config);

private:
    // Clears the RAM, even when the mode stays the same.
    void setRamMode(RamMode mode);
    void accessModule(uint16_t address, uint8_t& value, bool write, bool peek);

    tPluginHost host{};
    plugin::CRamImage image;
    RamMode ramMode = RamMode::none;
    CGeoRam& geoRam;

    // Whoever may start a transfer holds a share: the transfer can wake a script that loads a
    // snapshot, and so replaces the module while it runs.
    std::shared_ptr<plugin::IRamModule> ramModule;
};

} // namespace memvault

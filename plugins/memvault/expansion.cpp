#include "plugins/memvault/expansion.h"

#include "plugins/common/config_items.h"
#include "plugins/common/instance.h"
#include "plugins/common/reu.h"

#include <string>

namespace memvault {

namespace {

using plugin::CReu;

struct tModeEntry {
    std::string_view name;
    std::optional<uint32_t> reuConfig;
};

constexpr tModeEntry ramModeTable[ramModeCount] = {
    {"None", std::nullopt},
    {"REU1750 512kB", CReu::config512K},
    {"REU1750 2MB", CReu::config2M},
    {"GeoRAM 2MB", std::nullopt},
};

constexpr std::optional<uint32_t> reuConfigOf(RamMode mode)
{
    return ramModeTable[static_cast<uint32_t>(mode)].reuConfig;
}

enum ConfigItem { modeItem, fillLevelItem };

} // namespace

void CExpansion::plugIn(const tPluginHost& record)
{
    host = record;
    setRamMode(RamMode::reu2M);
    host.printText("RAM Extension Activated");
}

void CExpansion::unplug()
{
    host.removeMemoryWatch(plugin::expansionStart, plugin::expansionLength);
}

void CExpansion::retire()
{
    if (ramModule)
        ramModule->reset();
    plugin::silence(host);
}

void CExpansion::setRamMode(RamMode mode)
{
    // This is the one step that can fail, so it comes first.
    std::shared_ptr<plugin::IRamModule> module;
    if (const auto config = reuConfigOf(mode))
        module = std::make_shared<CReu>(*config, host, image);

    // A transfer that is under way must not go on into the cleared image.
    if (ramModule)
        ramModule->reset();
    ramModule = std::move(module);
    image.clear();
    geoRam.rewind();

    const bool watched = ramMode != RamMode::none;
    ramMode = mode;
    if (!watched && mode != RamMode::none)
        host.addMemoryWatch(plugin::expansionStart, plugin::expansionLength);
    else if (watched && mode == RamMode::none)
        host.removeMemoryWatch(plugin::expansionStart, plugin::expansionLength);
}

void CExpansion::clock(uint32_t cycles)
{
    if (const auto module = ramModule)
        module->clock(cycles);
}

const uint8_t* CExpansion::initCartridge(int* mode, int* flag)
{
    return ramModule ? ramModule->initCartridge(mode, flag) : nullptr;
}

bool CExpansion::access(uint16_t address, uint8_t& value, bool write, bool peek)
{
    if (ramMode == RamMode::none)
        return false;

    if (ramModule)
        accessModule(address, value, write, peek);
    else if (write)
        geoRam.write(image, address, value);
    else
        value = geoRam.read(image, address);
    return true;
}

void CExpansion::accessModule(uint16_t address, uint8_t& value, bool write, bool peek)
{
    const auto module = ramModule;
    const bool isRegister = address >= plugin::expansionSecondPage;
    if (!write)
        value = isRegister ? module->readRegister(address, peek) : plugin::openBus;
    else if (isRegister)
        module->writeRegister(address, value, true);
}

uint32_t CExpansion::save(std::span<uint8_t> block) const
{
    tRamSnapshot snapshot{ramMode, {}, image.sliceStart(), image.slice()};
    if (ramModule)
        snapshot.moduleState = {ramModule->statePointer(), ramModule->stateSize()};

    // The size is told even when nothing would be saved. An unused cartridge leaves no trace in a
    // snapshot, not even its mode.
    if (block.size() < snapshot.size())
        return snapshot.size();
    if (image.untouched())
        return 0;
    snapshot.write(block);
    return snapshot.size();
}

void CExpansion::load(std::span<const uint8_t> block)
{
    const std::optional<tRamSnapshot> snapshot = tRamSnapshot::read(block);
    if (!snapshot || (reuConfigOf(snapshot->mode) && CReu::isDamagedState(snapshot->moduleState)))
        return;

    setRamMode(snapshot->mode);
    if (ramModule)
        ramModule->loadState(snapshot->moduleState);
    image.restore(snapshot->sliceStart, snapshot->slice);
}

void CExpansion::configure(int command, tPluginConfig& config)
{
    const auto current = static_cast<uint32_t>(ramMode);
    uint32_t& selected = config.items[modeItem].selected;
    switch (command) {
    case emxConfigDescribe:
        config.count = 0;
        plugin::addConfigItem(config, "RAM Extension", {}, current);
        for (const tModeEntry& entry : ramModeTable)
            plugin::addConfigOption(config.items[modeItem], entry.name);
        plugin::addConfigItem(config, "RAM Fill Level", {""}, 0);
        break;
    case emxConfigApply:
        if (selected != current && selected < ramModeCount)
            setRamMode(RamMode{selected});
        break;
    case emxConfigRefresh:
        selected = current;
        plugin::setConfigText(config.items[fillLevelItem].options[0],
                              std::to_string(image.slice().size() / 1024) + " KBytes");
        break;
    }
}

} // namespace memvault

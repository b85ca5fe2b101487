#include "plugins/common/export_guard.h"
#include "plugins/common/host_record.h"
#include "plugins/common/instance.h"
#include "plugins/interface/korvane_plugin.h"
#include "plugins/memvault/expansion.h"

namespace {

// The GeoRAM's registers last as long as the module, the rest only while it is initialised.
memvault::CGeoRam geoRam;
plugin::TInstance<memvault::CExpansion> expansion;
using TEntry = plugin::TInstance<memvault::CExpansion>::TEntry;

} // namespace

int EMX_InterfaceVersion()
{
    return emxInterfaceVersion;
}

int EMX_Initialize(tPluginHost* host)
{
    return expansion.initialise([&] {
        return plugin::guarded(emxRefused, [&] {
            if (!expansion)
                expansion.emplace(geoRam);
            expansion->plugIn(*host);
            plugin::introduce(*host, "Quarn's RAM Extension Plugin", "1.0");
            host->serialDeviceNumber = plugin::defaultSerialDevice;
            return emxAccepted;
        });
    });
}

void EMX_Deinitialize()
{
    expansion.end([](memvault::CExpansion& ending) { ending.unplug(); });
}

int EMX_Configuration(int command, tPluginConfig* config)
{
    const TEntry entry(expansion);
    if (expansion && config)
        plugin::guarded([&] { expansion->configure(command, *config); });
    return 0;
}

void EMX_Event(int, int) {}

void EMX_Calc(uint32_t cycles)
{
    const TEntry entry(expansion);
    if (expansion)
        expansion->clock(cycles);
}

int EMX_MemoryEvent(uint16_t address, uint8_t* value, int write, int peek)
{
    const TEntry entry(expansion);
    const bool handled = expansion && expansion->access(address, *value, write, peek);
    return handled ? emxHandled : emxNotHandled;
}

uint32_t EMX_PluginSnapshot(int kind, void* buffer, uint32_t size)
{
    const TEntry entry(expansion);
    if (!expansion)
        return 0;

    const std::span block(static_cast<uint8_t*>(buffer), buffer ? size : 0);
    if (kind != emxSnapshotLoad)
        return expansion->save(block);
    plugin::guarded([&] { expansion->load(block); });
    return 0;
}

const uint8_t* EMX_InitCartridge(int* mode, int* flag)
{
    return expansion ? expansion->initCartridge(mode, flag) : nullptr;
}

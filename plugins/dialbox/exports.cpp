#include "plugins/common/export_guard.h"
#include "plugins/common/host_record.h"
#include "plugins/common/instance.h"
#include "plugins/dialbox/plugin.h"

using plugin::guarded;

namespace {

dialbox::tModuleState moduleState;
plugin::TInstance<dialbox::CPlugin> instance;
using TEntry = plugin::TInstance<dialbox::CPlugin>::TEntry;

} // namespace

int EMX_InterfaceVersion()
{
    return emxInterfaceVersion;
}

int EMX_Initialize(tPluginHost* host)
{
    return instance.initialise([&] {
        return guarded<int>(emxRefused, [&] {
            instance.emplace(*host, moduleState);
            plugin::introduce(*host, "Quarn's ESP8266/UserPort Modem Plugin", "1.0");
            host->serialDeviceNumber = plugin::defaultSerialDevice;
            if (moduleState.hardware.pluginFlags.has(dialbox::PluginFlag::hostTooOld))
                host->ignoreFlags |= emxIgnoreUserPort;
            return emxAccepted;
        });
    });
}

void EMX_Deinitialize()
{
    instance.end([](dialbox::CPlugin& ending) { ending.removeWatch(); });
}

void EMX_Event(int, int) {}

void EMX_Calc(uint32_t cycles)
{
    const TEntry entry(instance);
    if (instance)
        guarded([&] { instance->calc(cycles); });
}

int EMX_MemoryEvent(uint16_t address, uint8_t* value, int write, int peek)
{
    const TEntry entry(instance);
    if (!instance)
        return emxNotHandled;

    // A byte for the ACIA may have to be queued for the outputs, which takes memory.
    if (write)
        guarded([&] { instance->hardware().write(address, *value); });
    else
        *value = instance->hardware().read(address, peek != 0);
    return emxHandled;
}

int EMX_GetUserPort()
{
    return instance ? static_cast<int>(instance->hardware().getUserPort()) : emxUserPortIdle;
}

void EMX_SetUserPort(int lines, uint32_t cycles)
{
    const TEntry entry(instance);
    if (instance)
        guarded([&] { instance->hardware().setUserPort(static_cast<uint32_t>(lines), cycles); });
}

int EMX_Configuration(int command, tPluginConfig* config)
{
    const TEntry entry(instance);
    if (!instance || !config)
        return command;

    switch (command) {
    case emxConfigDescribe:
    case emxConfigRefresh:
        instance->describeSettings(*config);
        return 0;
    case emxConfigApply:
        guarded([&] { instance->applySettings(*config); });
        return 0;
    default:
        return command;
    }
}

uint32_t EMX_PluginSnapshot(int kind, void* buffer, uint32_t size)
{
    const TEntry entry(instance);
    if (!instance)
        return 0;

    const std::span block(static_cast<uint8_t*>(buffer), buffer ? size : 0);
    if (kind != emxSnapshotLoad)
        return instance->hardware().save(block);
    guarded([&] { instance->loadSnapshot(block); });
    return 0;
}

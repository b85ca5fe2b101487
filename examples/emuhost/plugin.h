#pragma once

#include "engine/core/scope_guard.h"
#include "platform/module.h"
#include "plugins/interface/korvane_plugin.h"

#include <bitset>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace emuhost {

class CMachine;

constexpr uint32_t addressSpace = 0x10000;

// A module's exports. Those that it does not serve are null.
struct tExports {
    decltype(&EMX_InterfaceVersion) interfaceVersion;
    decltype(&EMX_Initialize) initialize;
    decltype(&EMX_Deinitialize) deinitialize;
    decltype(&EMX_Configuration) configuration;
    decltype(&EMX_Event) event;
    decltype(&EMX_Calc) calc;
    decltype(&EMX_Picture) picture;
    decltype(&EMX_Sound) sound;
    decltype(&EMX_MemoryEvent) memoryEvent;
    decltype(&EMX_PluginSnapshot) pluginSnapshot;
    decltype(&EMX_GetUserPort) getUserPort;
    decltype(&EMX_SetUserPort) setUserPort;
    decltype(&EMX_InitCartridge) initCartridge;
    decltype(&EMX_Reset) reset;
    decltype(&EMX_InterruptChanged) interruptChanged;
    decltype(&EMX_BreakPointEvent) breakPointEvent;
    decltype(&EMX_GetSerialPort) getSerialPort;
    decltype(&EMX_SetSerialPort) setSerialPort;
    decltype(&EMX_SerialOpenChannel) serialOpenChannel;
    decltype(&EMX_SerialCloseChannel) serialCloseChannel;
    decltype(&EMX_SerialRecvData) serialRecvData;
    decltype(&EMX_SerialRequestData) serialRequestData;
};

// One plugin in one machine. It is deinitialised and unloaded when it goes.
class CPlugin {
public:
    // Throws if the module cannot be loaded or speaks another version of the interface.
    CPlugin(CMachine& machine, std::u16string_view path);
    ~CPlugin();

    // The callbacks carry no context, so this tells them who is calling: the plugin whose export
    // runs on this thread or, outside any export, the one that was loaded last.
    static CPlugin& caller();

    // Hands the plugin a fresh copy of the machine's host record. Answers whether it accepted.
    bool initialize();
    // Does nothing unless the plugin is running.
    void deinitialize();
    bool isRunning() const { return running; }

    // Calls any export, whatever the plugin's state: call(&tExports::event, emxEventKey, 65).
    template <typename Function, typename... Arguments>
    auto call(Function tExports::*function, Arguments... arguments)
    {
        if (!(exports.*function))
            throw std::logic_error("The plugin lacks an export that was called");
        const TScopedValue<CPlugin*> entry(entered, this);
        return (exports.*function)(arguments...);
    }

    // Describes the settings and refreshes them, as a host does before it shows them.
    tPluginConfig settings();
    // Applies an option by the texts that the user sees. Answers false if there is no such choice.
    bool choose(std::string_view item, std::string_view option);

    // The plugin's own block of a snapshot; empty if it has nothing to save.
    std::vector<uint8_t> saveBlock();
    void loadBlock(std::span<const uint8_t> block);

    CMachine& machine;
    const platform::Module module;
    const tExports exports;
    tPluginHost record{}; // With what the plugin wrote back.
    std::bitset<addressSpace> watched;

private:
    static constinit inline thread_local CPlugin* entered = nullptr;

    bool running = false;
};

} // namespace emuhost

#include "examples/emuhost/plugin.h"

#include "examples/emuhost/machine.h"
#include "platform/encoding.h"

#include <string>

namespace emuhost {

namespace {

// Some plugins do not tell the size that they need, so the first offer is a generous one.
constexpr uint32_t firstBlockSize = 0x40000;

// Of all machines, oldest first.
std::vector<CPlugin*> loadedPlugins;

// Converts to whichever function pointer it initialises.
struct tSymbol {
    template <typename Function>
    operator Function*() const
    {
        return reinterpret_cast<Function*>(address);
    }

    void* address;
};

tExports findExports(const platform::Module& module)
{
    if (!module.isLoaded())
        return {};
    const auto find = [&](const char* name) { return tSymbol{module.symbol(name)}; };
    return {
        .interfaceVersion = find("EMX_InterfaceVersion"),
        .initialize = find("EMX_Initialize"),
        .deinitialize = find("EMX_Deinitialize"),
        .configuration = find("EMX_Configuration"),
        .event = find("EMX_Event"),
        .calc = find("EMX_Calc"),
        .picture = find("EMX_Picture"),
        .sound = find("EMX_Sound"),
        .memoryEvent = find("EMX_MemoryEvent"),
        .pluginSnapshot = find("EMX_PluginSnapshot"),
        .getUserPort = find("EMX_GetUserPort"),
        .setUserPort = find("EMX_SetUserPort"),
        .initCartridge = find("EMX_InitCartridge"),
        .reset = find("EMX_Reset"),
        .interruptChanged = find("EMX_InterruptChanged"),
        .breakPointEvent = find("EMX_BreakPointEvent"),
        .getSerialPort = find("EMX_GetSerialPort"),
        .setSerialPort = find("EMX_SetSerialPort"),
        .serialOpenChannel = find("EMX_SerialOpenChannel"),
        .serialCloseChannel = find("EMX_SerialCloseChannel"),
        .serialRecvData = find("EMX_SerialRecvData"),
        .serialRequestData = find("EMX_SerialRequestData"),
    };
}

} // namespace

CPlugin::CPlugin(CMachine& machine, std::u16string_view path)
    : machine(machine), module(path), exports(findExports(module))
{
    const auto failure = [&](const char* reason) {
        return std::runtime_error(platform::toUtf8(path) + reason);
    };
    if (!module.isLoaded())
        throw failure(" cannot be loaded");
    if (!exports.interfaceVersion || !exports.initialize || !exports.deinitialize)
        throw failure(" is no plugin");
    if (exports.interfaceVersion() != emxInterfaceVersion)
        throw failure(" is made for another version of the interface");
    loadedPlugins.push_back(this);
}

CPlugin::~CPlugin()
{
    deinitialize();
    std::erase(loadedPlugins, this);
}

CPlugin& CPlugin::caller()
{
    return entered ? *entered : *loadedPlugins.at(loadedPlugins.size() - 1);
}

bool CPlugin::initialize()
{
    record = machine.hostRecord;
    if (!record.commandLine)
        record.commandLine = machine.commandLine.c_str();

    // What the plugin does to the machine while it starts already comes back to it.
    running = true;
    running = call(&tExports::initialize, &record) == emxAccepted;
    return running;
}

void CPlugin::deinitialize()
{
    if (running)
        call(&tExports::deinitialize);
    running = false;
}

tPluginConfig CPlugin::settings()
{
    tPluginConfig config{};
    if (exports.configuration) {
        call(&tExports::configuration, emxConfigDescribe, &config);
        call(&tExports::configuration, emxConfigRefresh, &config);
    }
    return config;
}

bool CPlugin::choose(std::string_view item, std::string_view option)
{
    tPluginConfig config = settings();
    for (tPluginConfigItem& candidate : std::span(config.items, config.count)) {
        for (uint32_t index = 0; index < candidate.optionCount; ++index) {
            if (item == candidate.name && option == candidate.options[index]) {
                candidate.selected = index;
                call(&tExports::configuration, emxConfigApply, &config);
                return true;
            }
        }
    }
    return false;
}

std::vector<uint8_t> CPlugin::saveBlock()
{
    std::vector<uint8_t> block;
    if (!running || !exports.pluginSnapshot)
        return block;

    uint32_t size = firstBlockSize;
    while (size > block.size()) {
        block.resize(size);
        size = call(&tExports::pluginSnapshot, emxSnapshotSave, block.data(), size);
    }
    block.resize(size);
    return block;
}

void CPlugin::loadBlock(std::span<const uint8_t> block)
{
    // The export takes a writable buffer.
    std::vector<uint8_t> copy(block.begin(), block.end());
    if (running && exports.pluginSnapshot)
        call(&tExports::pluginSnapshot, emxSnapshotLoad, copy.data(), uint32_t(copy.size()));
}

} // namespace emuhost

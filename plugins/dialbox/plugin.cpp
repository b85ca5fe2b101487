#include "plugins/dialbox/plugin.h"

#include "platform/browser.h"
#include "plugins/common/config_items.h"
#include "plugins/common/export_guard.h"
#include "plugins/common/instance.h"

namespace dialbox {
namespace {

constexpr uint32_t webTimerId = 0xD01F;
constexpr uint32_t webTimerPeriodMs = 20;

struct tSwitch {
    std::string_view name;
    PluginFlag flag;
};

// Hosts may have stored the first name as it is spelt.
constexpr tSwitch switches[] = {
    {"RS232 AICA", PluginFlag::acia},
    {"RS232 UserPort", PluginFlag::userPort},
    {"REU1750 RAM", PluginFlag::reu},
    {"Web Config", PluginFlag::webConfig},
};

} // namespace

CPlugin::CPlugin(const tPluginHost& host, tModuleState& state)
    : host(host), pluginFlags(state.hardware.pluginFlags), modem(state.hardware.modem),
      confirmedProgram(state.confirmedProgram), devices(this->host, state.hardware)
{
    switchWebConfig();
    openModemOutputs();
    host.addMemoryWatch(plugin::expansionStart, plugin::expansionLength);
}

void CPlugin::removeWatch()
{
    host.removeMemoryWatch(plugin::expansionStart, plugin::expansionLength);
}

void CPlugin::retire()
{
    devices.retire();
    plugin::silence(host);
}

void CPlugin::calc(uint32_t cycles)
{
    devices.clock(cycles);
    if (webTimer)
        webTimer->poll();
}

void CPlugin::describeSettings(tPluginConfig& config) const
{
    config.count = 0;
    for (const auto& [name, flag] : switches) {
        if (flag == PluginFlag::userPort && pluginFlags.has(PluginFlag::hostTooOld))
            plugin::addConfigItem(config, name, {"DISABLED"}, 0);
        else
            plugin::addConfigItem(config, name, {"OFF", "ON"}, pluginFlags.has(flag));
    }
}

void CPlugin::applySettings(const tPluginConfig& config)
{
    for (size_t index = 0; index < std::size(switches); ++index)
        pluginFlags.set(switches[index].flag, config.items[index].selected != 0);
    devices.applyPluginFlags();
    switchWebConfig();
}

void CPlugin::loadSnapshot(std::span<const uint8_t> block)
{
    if (devices.load(block))
        openModemOutputs();
}

void CPlugin::openModemOutputs()
{
    const tProgram program = tProgram::of(modem.outputs);
    const bool confirmed = program == confirmedProgram;

    devices.hub().closeStreams();
    if (confirmed)
        addProgramOutput(devices.hub(), program);
    const NetworkOutput network = addNetworkOutput(devices.hub(), modem.outputs);
    if (network != NetworkOutput::none) {
        const std::string line = "Modem port " + std::to_string(modem.outputs.netPort) +
                                 (network == NetworkOutput::tls ? ": TLS" : ": plain TCP");
        host.printText(line.c_str());
    }

    if (!confirmed && !program.filePath.empty())
        host.printText("Modem program from snapshot not started; confirm it in Web Config");
}

void CPlugin::confirmOutputs()
{
    confirmedProgram = tProgram::of(modem.outputs);
    openModemOutputs();
}

void CPlugin::switchWebConfig()
{
    if (!pluginFlags.has(PluginFlag::webConfig)) {
        webTimer.reset();
        webServer.reset();
    } else if (!webServer) {
        webServer.emplace(modem, [this] { confirmOutputs(); });
        webTimer.emplace(host.hostWindow, webTimerId, webTimerPeriodMs,
                         [this] { plugin::guarded([this] { webServer->poll(); }); });

        // The port is open before the browser knocks, even if the emulation is paused.
        webServer->poll();
        platform::openInBrowser(webPageUrl);
    }
}

} // namespace dialbox

#pragma once

#include "platform/window_timer.h"
#include "plugins/dialbox/hardware.h"
#include "plugins/dialbox/outputs/outputs.h"
#include "plugins/dialbox/web/config.h"

namespace dialbox {

// What the plugin remembers for as long as its module is loaded.
struct tModuleState {
    tLastingState hardware;

    // What the user last submitted on the page. No other program is ever started, since a snapshot
    // may come from anyone.
    tProgram confirmedProgram;
};

// The plugin from EMX_Initialize to EMX_Deinitialize: it joins the hardware to the host, to the
// outputs and to the configuration page.
class CPlugin {
public:
    CPlugin(const tPluginHost& host, tModuleState& state);

    // The host is not called on destruction, when a process that is ending may have lost it.
    void removeWatch();
    // For a host that ends the plugin in one of its callbacks: a transfer under way ends, and the
    // host is called no more.
    void retire();

    CHardware& hardware() { return devices; }

    void calc(uint32_t cycles);
    void describeSettings(tPluginConfig& config) const;
    void applySettings(const tPluginConfig& config);
    void loadSnapshot(std::span<const uint8_t> block);

private:
    void openModemOutputs();
    void confirmOutputs();
    void switchWebConfig();

    tPluginHost host;
    TFlags<PluginFlag>& pluginFlags;
    tModemState& modem;
    tProgram& confirmedProgram;
    CHardware devices;
    std::optional<CConfig> webServer;
    std::optional<platform::WindowTimer> webTimer;
};

} // namespace dialbox

#pragma once

#include "plugins/cuebridge/script.h"
#include "plugins/interface/korvane_plugin.h"

// The plugin's settings: the switch for the debugger, then the script's own.
namespace cuebridge {

void describeSettings(CScript& script, tPluginConfig& config);
void applySettings(CScript& script, const tPluginConfig& config);

} // namespace cuebridge

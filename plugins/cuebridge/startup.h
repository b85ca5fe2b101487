#pragma once

#include "plugins/interface/korvane_plugin.h"

namespace cuebridge {

// Gives a machine its context and starts its script. Answers whether that runs.
bool startMachine(tPluginHost& host);

} // namespace cuebridge

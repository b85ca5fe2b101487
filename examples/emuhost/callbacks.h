#pragma once

#include "plugins/interface/korvane_plugin.h"

namespace emuhost {

// A host record whose callbacks act on the machine of the calling plugin.
tPluginHost makeHostRecord();

} // namespace emuhost

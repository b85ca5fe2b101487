#pragma once

#include "plugins/cuebridge/content.h"

namespace cuebridge {

// From now on, the events that the script declares in its global class call the host functions.
void attachHostFunctions(KVL_Context* engineContext);

} // namespace cuebridge

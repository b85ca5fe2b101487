#include "engine/bridge/com/com_kinds.h"

namespace Korvane {

void addComKinds() {}

} // namespace Korvane

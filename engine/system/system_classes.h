#pragma once

#include "engine/system/native/system_import.h"

namespace Korvane {

// Makes the built-in classes available to `import sys.Name`.
void registerSystemClasses(TImportSystem& registry);

} // namespace Korvane

/*
 * Adds COM to the import and export registries, which take ownership of the two objects.
 */
#include "engine/bridge/com/com_kinds.h"

#include "engine/bridge/com/client/com_import.h"
#include "engine/bridge/com/server/com_export.h"

namespace Korvane {

void addComKinds()
{
    TImportRegistry::instance().add(std::make_unique<TImportCom>());
    TExportRegistry::instance().add(std::make_unique<TExportCom>());
}

} // namespace Korvane

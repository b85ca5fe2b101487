#include "engine/bridge/php/php_kinds.h"

#include "engine/bridge/php/php_export.h"
#include "engine/bridge/php/php_import.h"

namespace Korvane {

void addPhpKinds()
{
    TImportRegistry::instance().add(std::make_unique<TImportPHP>());
    TExportRegistry::instance().add(std::make_unique<TExportPHP>());
}

} // namespace Korvane

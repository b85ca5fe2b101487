#include "engine/bridge/php/runtime_module.h"

namespace Korvane {

// There is no PHP to load on Windows.
php::IRuntime* loadPhpRuntime(php::IHost&)
{
    return nullptr;
}

} // namespace Korvane

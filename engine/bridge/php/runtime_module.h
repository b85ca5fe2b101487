#pragma once

#include "engine/bridge/php/php_runtime.h"

namespace Korvane {

// Loads the module that hosts PHP and starts PHP, the first time. Null if either cannot be done, as
// on a system without PHP.
php::IRuntime* loadPhpRuntime(php::IHost& host);

} // namespace Korvane

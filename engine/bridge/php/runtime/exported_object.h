#pragma once

#include "engine/bridge/php/runtime/zval_values.h"

namespace Korvane::php {

// A PHP object for the script object. Each call makes a new one.
tPhpValue* exportScriptObject(std::unique_ptr<IScriptObject> object);

// Whether the class is that of exported objects, which PHP does not know by its name.
bool isExportedClass(const zend_class_entry* entry);

// Destroys the classes of the exported objects, which must all be gone.
void destroyExportedClasses();

} // namespace Korvane::php

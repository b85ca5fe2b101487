#pragma once

#include "engine/object/model/object.h"
#include "platform/module.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvane {

// A loaded library that has the KVPL_ exports.
struct tExtensionDll {
    // Null, with the library unloaded again, unless it is an extension that offers something.
    static std::shared_ptr<tExtensionDll> load(std::u16string_view path);

    platform::Module module;
    // The second argument is the handle of a user class.
    int (*registerClass)(const char16_t* name, IObject* userClass) = nullptr;
    std::vector<std::u16string> classNames;
    std::u16string dependencies;
    // Whether it may know classes that it does not list.
    bool wildcard = false;
};

} // namespace Korvane

#pragma once

#include "engine/object/model/object.h"

namespace Korvane {

class TExpClass;
class TObjectScript;

// A bound object as the language knows it: a script object, and the class of the script through
// which it is seen. `bindingOf` makes one of an object's `tBoundObject`.
struct tBinding {
    explicit operator bool() const { return self != nullptr; }

    TObjectScript* self = nullptr;
    const TExpClass* view = nullptr;
};

} // namespace Korvane

#pragma once

#include "engine/core/value/value.h"

namespace Korvane {

// Where a value lies, so that a built-in member can change it there.
struct tPlace {
    // The value to change, or none if it was an element that has gone since.
    TValue::tElement open()
    {
        if (!variable)
            return {&held, {}};
        return key.isUndef() ? TValue::tElement{variable, {}} : variable->existingElement(key);
    }

    // Null for a value that lies nowhere: a result, a constant, or what a getter has answered.
    TValue* variable = nullptr;
    // Leads from the variable to the element, unless it is undef. Elements move, so one is looked
    // up only when nothing more is to be evaluated.
    TValue key = {};
    // Without a variable the value itself, and otherwise the object that the variable belongs to.
    TValue held = {};
};

} // namespace Korvane

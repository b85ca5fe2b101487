#pragma once

#include "engine/object/native/system_class.h"

namespace Korvane {

// The class Math, which has static members only.
class TSysMath {
public:
    static TSystemClass& systemClass();
};

} // namespace Korvane

#pragma once

#include "engine/system/native/system_class.h"

namespace Korvane {

// The class Math, which has static members only.
class TSysMath {
public:
    static TSystemClass& systemClass();
};

} // namespace Korvane

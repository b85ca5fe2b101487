#pragma once

#include "engine/system/native/system_class.h"

namespace Korvane {

// The class App, which has static members only.
class TSysApp {
public:
    static TSystemClass& systemClass();
};

} // namespace Korvane

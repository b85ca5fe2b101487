#pragma once

#include "plugins/cuebridge/script.h"
#include "plugins/cuebridge/state/cartridge_image.h"
#include "plugins/cuebridge/state/emulated_clock.h"
#include "plugins/cuebridge/state/pending_sound.h"
#include "plugins/cuebridge/state/serial_bus.h"
#include "plugins/interface/korvane_plugin.h"

#include <array>

namespace cuebridge {

// All that the plugin keeps for one emulated machine.
struct tBridgeContext {
    static constexpr uint8_t idleSerialLines = 0x1F;

    std::array<uint32_t, 2> joystickState{};
    // "Out" are the lines that the script drives, "in" those that the host reported last.
    uint8_t serialLinesOut = idleSerialLines;
    uint8_t serialLinesIn = idleSerialLines;
    int userPortOut = emxUserPortIdle;
    int userPortIn = emxUserPortIdle;

    CCartridgeImage cartridgeImage;
    CEmulatedClock clock;
    CPendingSound sound;
    CSerialBus serialBus{script};
    CScript script;
};

} // namespace cuebridge

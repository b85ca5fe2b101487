#pragma once

#include "engine/language/debug/variable_tree.h"
#include "engine/language/runtime/debugger.h"

#include <vector>

namespace Korvane {

class TExpFunction;
struct tFrame;

// One call of a stopped script.
struct tDebugFrame {
    const tFrame* frame;
    const TExpFunction* function;
    // Where it has stopped, or has made the next call.
    tSourcePos position;
    // The innermost block that runs in it, which sees the locals below the slot.
    const TExpScope* block;
    uint32_t endSlot;
};

// A view of a stopped script. It lasts as long as the stop and belongs to the script's thread.
struct tDebugSnapshot {
    enum class Detail { withVariables, framesOnly };

    // The record that a stop message carries compressed. Empty if it is beyond all reason.
    TBuffer writeStop(Detail detail) const;
    // The tree of what the name means in that frame, or empty. This may run getters, which neither
    // a debugger nor the host hears of and whose errors do not reach the script.
    TBuffer findVariable(uint32_t frameIndex, std::u16string_view name) const;

    StopReason reason;
    StepMode stepMode;
    tErrorInfo where;
    // The innermost first.
    std::vector<tDebugFrame> frames;
};

} // namespace Korvane

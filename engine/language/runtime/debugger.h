#pragma once

#include "engine/core/flags.h"
#include "engine/object/model/error.h"

#include <cstdint>

namespace Korvane {

class TExpClass;
class TExpScope;
struct tDebugSnapshot;

// Clients see these bits.
enum class Step : uint32_t { over = 0x10000, into = 0x20000 };
void enableFlags(Step);
// Without a bit the script runs to the next breakpoint, and with both it steps into calls.
using StepMode = TFlags<Step>;

enum class StopReason : uint32_t { statement = 0, error = 1 };

// Watches the scripts of one global object. It is called on whichever threads run them.
class IDebugger {
public:
    // Whether that line of the block carries a breakpoint.
    virtual bool hasBreakpoint(const TExpScope& block, const tSourcePos& position) = 0;
    // Returns when the script may go on, and answers how.
    virtual StepMode onStop(const tDebugSnapshot& snapshot) = 0;
    // The global object has been reset. Its old script lasts until this returns.
    virtual void onContextEnded(const TExpClass& newTopLevel) = 0;

protected:
    virtual ~IDebugger() = default;
};

} // namespace Korvane

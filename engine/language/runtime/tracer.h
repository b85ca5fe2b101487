#pragma once

#include "engine/language/runtime/debugger.h"

#include <memory>

namespace Korvane {

class IExpression;
struct tFrame;

// Runs the blocks of one call context for a debugger: it stops at breakpoints, steps and errors,
// and keeps track of what the frames are doing. A context without a debugger has none.
class TTracer {
public:
    explicit TTracer(std::shared_ptr<IDebugger> debugger) : debugger(std::move(debugger)) {}

    // Does the work of TExpScope::runStatements.
    [[gnu::cold]] void runStatements(const TExpScope& block, tFrame& frame);
    // The frame is the innermost, or null if the error arises outside all code.
    void stopAtError(const tErrorInfo& error, const tFrame* frame);

private:
    struct tBlockRun {
        const TExpScope& block;
        const tFrame& frame;
        const tBlockRun* enclosing;
        // How many calls deep the frame lies.
        int32_t depth;
        // Null once the statements are over.
        const IExpression* statement = nullptr;
        const tSourcePos* lastStop = nullptr;
    };

    int32_t depthOf(const tFrame* frame) const;
    void reachDepth(int32_t depth);
    void reachLine(tBlockRun& run, const tSourcePos& position);
    void stop(StopReason reason, const tErrorInfo& where, const tFrame* frame);

    const std::shared_ptr<IDebugger> debugger;
    StepMode stepMode;
    const tBlockRun* innermost = nullptr;
    // How many of the outermost calls are no longer shown.
    int32_t droppedCalls = 0;
};

} // namespace Korvane

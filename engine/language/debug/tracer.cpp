#include "engine/language/runtime/tracer.h"

#include "engine/core/scope_guard.h"
#include "engine/language/debug/snapshot.h"
#include "engine/language/program/script.h"

#include <algorithm>

namespace Korvane {
namespace {

constexpr int32_t maxShownCalls = 15;

// The body of a base class counts as called by the bodies of the classes derived from it, though
// these have no frames until it has ended.
int32_t callsIn(const tFrame& frame)
{
    const TExpFunction& function = *frame.callee.function;
    if (function.kind() != TExpFunction::Kind::classBody)
        return 1;
    const int32_t derived = frame.callee.binding.view->depth() - function.ownerClass().depth();
    return 1 + derived;
}

// The end of the top level has no source.
bool isSameLine(const tSourcePos& a, const tSourcePos& b)
{
    return a.line == b.line && (a.sourceId == b.sourceId || a.sourceId < 0 || b.sourceId < 0);
}

// The variables that the header of a running loop has declared are not those of the block.
uint32_t slotsInUse(const tFrame& frame, const IExpression* statement)
{
    const TExpScopeList inner = statement ? statement->blocks() : TExpScopeList();
    return inner.empty() ? frame.declared : std::min(frame.declared, inner.front()->firstSlot);
}

void addDerivedBodies(std::vector<tDebugFrame>& shown, const tFrame& frame)
{
    const size_t first = shown.size();
    const TExpClass* derived = frame.callee.binding.view;
    for (int32_t i = 1; i < callsIn(frame); ++i, derived = derived->scriptBase()) {
        const TExpFunction& body = derived->bodyFunction();
        shown.insert(shown.begin() + first, {&frame, &body, *frame.callPosition, &body.body(), 0});
    }
}

} // namespace

void TTracer::runStatements(const TExpScope& block, tFrame& frame)
{
    const TExpFunction& function = *frame.callee.function;
    const bool isCall = &block == &function.body();
    // Stepping through the static constructors does not carry on into the top level.
    if (isCall && !frame.caller && function.kind() == TExpFunction::Kind::classBody &&
        &function.ownerClass() == &frame.context.script->globalClass())
        stepMode = {};
    const bool isSteppedOver = isCall && stepMode == Step::over;
    if (isSteppedOver)
        stepMode = {};

    tBlockRun run = {block, frame, innermost, depthOf(&frame)};
    const TScopedValue running(innermost, &run);
    reachDepth(run.depth);
    for (size_t i = 0, count = block.statements.size(); i < count; ++i) {
        run.statement = block.statements[i].get();
        reachLine(run, run.statement->position);
        run.statement->execute(frame);
        if (!frame.context.status.isEmpty())
            break;
    }
    run.statement = nullptr;
    reachLine(run, block.endPosition);

    if (isCall)
        reachDepth(run.depth - 1);
    // Also if a breakpoint in the call was answered with "run".
    if (isSteppedOver)
        stepMode.set(Step::over);
}

void TTracer::stopAtError(const tErrorInfo& error, const tFrame* frame)
{
    stop(StopReason::error, error, frame);
}

// Only frames that are still binding their arguments lie between it and the innermost block.
int32_t TTracer::depthOf(const tFrame* frame) const
{
    int32_t depth = 0;
    for (; frame; frame = frame->caller) {
        if (innermost && frame == &innermost->frame)
            return depth + innermost->depth;
        depth += callsIn(*frame);
    }
    return depth;
}

// A call that has been pushed out of the list stays out, also when there is room again.
void TTracer::reachDepth(int32_t depth)
{
    droppedCalls = std::clamp(droppedCalls, depth - maxShownCalls, depth);
}

void TTracer::reachLine(tBlockRun& run, const tSourcePos& position)
{
    if (run.lastStop && isSameLine(*run.lastStop, position))
        return;
    if (stepMode.isEmpty() && !debugger->hasBreakpoint(run.block, position))
        return;
    run.lastStop = &position;
    stepMode = {};
    stop(StopReason::statement, {position, Error::ok}, &run.frame);
}

[[gnu::noinline]] void TTracer::stop(StopReason reason, const tErrorInfo& where,
                                     const tFrame* frame)
{
    const int32_t depth = depthOf(frame);
    reachDepth(depth);
    const size_t count = depth - droppedCalls;

    std::vector<tDebugFrame> shown;
    const tBlockRun* run = innermost;
    for (const tSourcePos* position = &where.position; shown.size() < count;
         position = frame->callPosition, frame = frame->caller) {
        const bool hasBegun = run && &run->frame == frame;
        const TExpFunction& function = *frame->callee.function;
        shown.push_back({frame, &function, *position, hasBegun ? &run->block : &function.body(),
                         slotsInUse(*frame, hasBegun ? run->statement : nullptr)});
        addDerivedBodies(shown, *frame);
        while (run && &run->frame == frame)
            run = run->enclosing;
    }
    shown.resize(count);
    stepMode = debugger->onStop({reason, stepMode, where, std::move(shown)});
}

} // namespace Korvane

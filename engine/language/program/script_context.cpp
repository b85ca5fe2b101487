#include "engine/language/program/global_object.h"
#include "engine/language/runtime/call_context.h"

// A context's life with the script that it runs: it keeps the script, takes the script's debugger
// as it begins, and reports the script's errors to its host.
namespace Korvane {

TRunningScript::TRunningScript(TScript* script) : script(script)
{
    if (script)
        script->contextStarted();
}

TRunningScript::~TRunningScript()
{
    if (script)
        script->contextEnded();
}

tCallContext::tCallContext(TScript* script)
    : thread(tThreadState::current()), script(script),
      enclosing(std::exchange(thread.innermost, this))
{
    if (!enclosing)
        thread.stackLimit = thread.stackLimitHere();
    if (this->script && this->script->globalObject().isDebugged()) [[unlikely]]
        attachDebugger();
}

tCallContext::~tCallContext()
{
    thread.innermost = enclosing;
    if (!enclosing)
        thread.interruption.store(Error::ok, std::memory_order_relaxed);
}

void tCallContext::raiseError(Error code, const tSourcePos& position)
{
    const tErrorInfo raised(position, code);
    fail(raised);
    // A stop is no error, and whoever has stopped the code knows of it already.
    if (code == Error::stopped || !script || thread.isInspected || std::exchange(hasReported, true))
        return;
    if (tracer)
        tracer->stopAtError(raised, frame);
    script->globalObject().report(raised);
}

void tCallContext::attachDebugger()
{
    std::shared_ptr<IDebugger> debugger = script->globalObject().debugger();
    if (debugger && !thread.isInspected)
        tracer = std::make_unique<TTracer>(std::move(debugger));
}

IGlobal* tCaller::global() const
{
    return context && context->script ? &context->script->global() : nullptr;
}

} // namespace Korvane

#include "engine/language/runtime/call_context.h"

#include "engine/core/io/script_lock.h"
#include "engine/language/program/global_object.h"
#include "platform/thread.h"

#include <algorithm>

namespace Korvane {
namespace {

// Left for what the deepest script code calls: the host, the system classes, the bridges.
constexpr uintptr_t stackReserve = 192 * 1024;
// What we dare to take of a stack whose end is unknown, such as that of a host's fibre.
constexpr uintptr_t unknownStackRoom = 128 * 1024;

[[gnu::noinline]] uintptr_t workOutStackLimit(tThreadState& thread, uintptr_t position)
{
    const bool isKnown = position > thread.knownEnd && position <= thread.knownFrom;
    const uintptr_t end = isKnown ? thread.knownEnd : platform::stackLimit();
    if (end == 0 || end >= position)
        return position - unknownStackRoom;
    if (!isKnown) {
        thread.knownEnd = end;
        thread.knownFrom = position;
        const bool hasSteadyPart = position - end >= 2 * stackReserve;
        thread.steadyFrom = end + 2 * stackReserve;
        thread.steadySpan = hasSteadyPart ? position - thread.steadyFrom : 0;
        thread.steadyLimit = end + stackReserve;
    }
    return end + std::min(stackReserve, (position - end) / 2);
}

// A host calls from about the same depth of the same stack each time.
uintptr_t findStackLimit(tThreadState& thread)
{
    const uintptr_t position = platform::stackPosition();
    if (position - thread.steadyFrom <= thread.steadySpan) [[likely]]
        return thread.steadyLimit;
    return workOutStackLimit(thread, position);
}

} // namespace

tThreadState& tThreadState::current()
{
    PLATFORM_FAST_THREAD_LOCAL static constinit thread_local tThreadState state;
    return state;
}

namespace {

// A thread that waits for a script asks the code that holds it to pause at its next loop or call.
void askToYield(void* tag)
{
    Error none = Error::ok;
    static_cast<tThreadState*>(tag)->interruption.compare_exchange_strong(none, Error::yielding);
}

[[maybe_unused]] const bool yieldingInstalled = [] {
    TScriptLock::tagOfThread = [] { return static_cast<void*>(&tThreadState::current()); };
    TScriptLock::askToYield = askToYield;
    return true;
}();

} // namespace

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
        thread.stackLimit = findStackLimit(thread);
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

void tCallContext::fail(const tErrorInfo& reason)
{
    error = reason;
    status.set(Status::failed);
}

void tCallContext::attachDebugger()
{
    std::shared_ptr<IDebugger> debugger = script->globalObject().debugger();
    if (debugger && !thread.isInspected)
        tracer = std::make_unique<TTracer>(std::move(debugger));
}

void tCallContext::exhaustStack()
{
    Error none = Error::ok;
    thread.interruption.compare_exchange_strong(none, Error::generalRuntime);
}

bool tCallContext::obeyInterruption(const tSourcePos& position)
{
    Error reason = thread.interruption;
    if (reason == Error::yielding) {
        if (thread.interruption.compare_exchange_strong(reason, Error::ok))
            TScriptLock::yieldToWaiters();
        return mayGoOn(position);
    }
    if (reason == Error::stopped)
        fail({position, reason});
    else
        raiseError(reason, position);
    return false;
}

IGlobal* tCaller::global() const
{
    return context && context->script ? &context->script->global() : nullptr;
}

} // namespace Korvane

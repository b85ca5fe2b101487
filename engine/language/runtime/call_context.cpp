#include "engine/language/runtime/call_context.h"

#include "engine/core/io/engine_lock.h"
#include "platform/thread.h"

#include <algorithm>

namespace Korvane {
namespace {

// Left for what the deepest script code calls: the host, the system classes, the bridges.
constexpr uintptr_t stackReserve = 192 * 1024;
// What we dare to take of a stack whose end is unknown, such as that of a host's fibre.
constexpr uintptr_t unknownStackRoom = 128 * 1024;

} // namespace

uintptr_t tThreadState::workOutStackLimit(uintptr_t position)
{
    const bool isKnown = position > knownEnd && position <= knownFrom;
    const uintptr_t end = isKnown ? knownEnd : platform::stackLimit();
    if (end == 0 || end >= position)
        return position - unknownStackRoom;
    if (!isKnown) {
        knownEnd = end;
        knownFrom = position;
        const bool hasSteadyPart = position - end >= 2 * stackReserve;
        steadyFrom = end + 2 * stackReserve;
        steadySpan = hasSteadyPart ? position - steadyFrom : 0;
        steadyLimit = end + stackReserve;
    }
    return end + std::min(stackReserve, (position - end) / 2);
}

PLATFORM_FAST_THREAD_LOCAL constinit thread_local tThreadState tThreadState::state;

namespace {

// A thread that waits for a script asks the code that holds it to pause at its next loop or call.
void askToYield(void* tag)
{
    Error none = Error::ok;
    static_cast<tThreadState*>(tag)->interruption.compare_exchange_strong(none, Error::yielding);
}

[[maybe_unused]] const bool yieldingInstalled = [] {
    TEngineLock::tagOfThread = [] { return static_cast<void*>(&tThreadState::current()); };
    TEngineLock::askToYield = askToYield;
    return true;
}();

} // namespace

void tCallContext::fail(const tErrorInfo& reason)
{
    error = reason;
    status.set(Status::failed);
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
            TEngineLock::engine().yieldToWaiters();
        return mayGoOn(position);
    }
    if (reason == Error::stopped)
        fail({position, reason});
    else
        raiseError(reason, position);
    return false;
}

} // namespace Korvane

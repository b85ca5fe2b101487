#pragma once

#include "engine/language/runtime/tracer.h"
#include "engine/object/model/object.h"
#include "platform/stack.h"
#include "platform/thread.h"

#include <atomic>
#include <memory>

namespace Korvane {

class TScript;
struct tFrame;

// What the contexts of one thread share. Operators and host calls start contexts of their own and
// may swallow their errors, so whatever must end them all is kept here.
struct tThreadState {
    static tThreadState& current() { return state; }

    // The limit for an outermost context that begins here. A host calls from about the same depth
    // of the same stack each time, and that limit is at hand.
    uintptr_t stackLimitHere()
    {
        const uintptr_t position = platform::stackPosition();
        if (position - steadyFrom <= steadySpan) [[likely]]
            return steadyLimit;
        return workOutStackLimit(position);
    }

    tCallContext* innermost = nullptr;
    // No script code starts below this address.
    uintptr_t stackLimit = 0;
    // The end of the thread's stack, as the system told it to a context that began at `knownFrom`.
    // Any deeper position down to the end lies on the same stack.
    uintptr_t knownEnd = 0;
    uintptr_t knownFrom = 0;
    // An outermost context that begins between `steadyFrom` and `steadyFrom + steadySpan` has the
    // whole reserve below it, and so the same limit, which the thread works out once.
    uintptr_t steadyFrom = 0;
    uintptr_t steadySpan = 0;
    uintptr_t steadyLimit = 0;
    // Once it is set, every call and every loop fails with it until the outermost context ends.
    std::atomic<Error> interruption = Error::ok;
    // While a debugger reads a variable: the code that this runs neither stops nor reports errors.
    bool isInspected = false;

private:
    [[gnu::noinline]] uintptr_t workOutStackLimit(uintptr_t position);

    PLATFORM_FAST_THREAD_LOCAL static constinit thread_local tThreadState state;
};

// Why the statements of a block stop early.
enum class Status : uint8_t { returning = 1, breaking = 2, failed = 4 };
void enableFlags(Status);

// The script whose code a context runs. The script keeps itself while such code runs, even once
// its global object has let go of it; the count of that code is a plain one, since only the thread
// that holds the engine's lock starts or ends a context of it.
class TRunningScript {
public:
    explicit TRunningScript(TScript* script);
    TRunningScript(const TRunningScript&) = delete;
    TRunningScript& operator=(const TRunningScript&) = delete;
    ~TRunningScript();

    TScript* get() const { return script; }
    operator TScript*() const { return script; }
    TScript* operator->() const { return script; }
    TScript& operator*() const { return *script; }

private:
    TScript* const script;
};

// One entry into the code of a script. It lives on the stack of whoever enters, who holds the
// engine's lock.
struct tCallContext {
    // The script is null while constants are folded.
    explicit tCallContext(TScript* script);
    tCallContext(const tCallContext&) = delete;
    tCallContext& operator=(const tCallContext&) = delete;
    ~tCallContext();

    bool failed() const { return status.has(Status::failed); }
    // Only the first error of a context is reported; a later one just takes its place.
    [[gnu::cold]] void raiseError(Error code, const tSourcePos& position);
    // Takes over how a call made at the position has ended, and reports what is still unreported.
    void adopt(const tErrorInfo& outcome, const tSourcePos& position)
    {
        if (outcome.set)
            raiseError(outcome.code, position);
        else if (outcome)
            fail(outcome);
    }
    // Fails without a report.
    void fail(const tErrorInfo& reason);

    // Whether code that needs so many bytes of stack may start. If not, the context has failed.
    bool admits(size_t stackNeed, const tSourcePos& position)
    {
        if (platform::stackPosition() < thread.stackLimit + stackNeed) [[unlikely]]
            exhaustStack();
        return mayGoOn(position);
    }

    // Whether admits() would answer true at once, with nothing to report or to wait for.
    bool admitsAtOnce(size_t stackNeed) const
    {
        return platform::stackPosition() >= thread.stackLimit + stackNeed &&
               thread.interruption.load(std::memory_order_relaxed) == Error::ok;
    }

    // Whether a loop may take another round. If not, the context has failed.
    bool mayGoOn(const tSourcePos& position)
    {
        if (thread.interruption.load(std::memory_order_relaxed) == Error::ok) [[likely]]
            return true;
        return obeyInterruption(position);
    }

    // How the context ends.
    tErrorInfo outcome()
    {
        if (!enclosing)
            mayGoOn(error.position);
        return error;
    }

    TFlags<Status> status;
    // The innermost call that is running.
    tFrame* frame = nullptr;
    tThreadState& thread;
    const TRunningScript script;
    tCallContext* const enclosing;
    // While the right side of `a.(...)` runs, the value of its left side.
    const TValue* subject = nullptr;
    tErrorInfo error;
    // Null unless the script had a debugger when the context began.
    std::unique_ptr<TTracer> tracer;

private:
    [[gnu::cold]] void attachDebugger();
    [[gnu::cold]] void exhaustStack();
    // False if the context has failed by it.
    [[gnu::cold]] bool obeyInterruption(const tSourcePos& position);

    bool hasReported = false;
};

} // namespace Korvane

#include "engine/system/server_worker.h"

#include "engine/core/scope_guard.h"
#include "engine/language/runtime/call_context.h"

namespace Korvane {

TServerWorker::TServerWorker(IObject& callObject, std::u16string_view functionName,
                             const TValue& arguments, TSysTimer& resultTimer)
    : callObject(&callObject), functionName(functionName), arguments(arguments),
      resultTimer(resultTimer)
{}

bool TServerWorker::launch()
{
    handedOver = shared_from_this();
    TSysTimer::expectActivations(true);
    if (start() != notStarted)
        return true;
    TSysTimer::expectActivations(false);
    handedOver.reset();
    return false;
}

void TServerWorker::halt()
{
    std::deque<TValue> dropped;
    {
        const std::lock_guard lock(queueLock);
        halted = true;
        results.swap(dropped);
        if (threadState)
            threadState->interruption = Error::stopped;
    }
    roomMade.notify_all();
    // The thread cannot end while this one keeps it out of the engine.
    withoutEngineLock([this] { stop(); });
}

std::optional<TValue> TServerWorker::popResult()
{
    const std::lock_guard lock(queueLock);
    if (results.empty())
        return std::nullopt;
    if (results.size() == maxQueued)
        roomMade.notify_all();
    TValue oldest = std::move(results.front());
    results.pop_front();
    return oldest;
}

void TServerWorker::run(void*)
{
    std::shared_ptr<TServerWorker> keptAlive = std::move(handedOver);
    const TScopeExit atEnd([&] {
        publish(nullptr);
        running = false;
        TSysTimer::expectActivations(false);
        // Where this is the last reference, the call object may go with it.
        const std::lock_guard entered(TEngineLock::engine());
        keptAlive.reset();
    });
    running = true;
    for (bool goesOn = publish(&tThreadState::current()); goesOn;)
        goesOn = callOnce();
}

bool TServerWorker::publish(tThreadState* state)
{
    const std::lock_guard lock(queueLock);
    threadState = state;
    return !halted;
}

bool TServerWorker::callOnce()
{
    const std::lock_guard entered(TEngineLock::engine());
    TValue result;
    if (callObject->scope().call(functionName, arguments, result))
        return false;
    // The last call ends the thread before its result can reach a handler, which then finds the
    // Server no longer running, however late the thread itself comes to its end.
    const bool isLast = singleCall;
    if (isLast)
        running = false;
    return pushResult(std::move(result)) && !isLast;
}

bool TServerWorker::pushResult(TValue result)
{
    std::unique_lock lock(queueLock);
    const auto mayGoOn = [this] { return halted || results.size() < maxQueued; };
    while (!mayGoOn()) {
        // The tick that makes room needs the engine, and the engine's lock comes back before the
        // queue.
        lock.unlock();
        withoutEngineLock([&] {
            std::unique_lock waiting(queueLock);
            roomMade.wait(waiting, mayGoOn);
        });
        lock.lock();
    }
    if (halted)
        return false;
    results.push_back(std::move(result));
    // With others before it, the timer is active already or its handler is at work.
    if (results.size() == 1)
        resultTimer.activate(true);
    return true;
}

} // namespace Korvane

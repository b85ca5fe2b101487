#pragma once

#include "engine/core/io/engine_lock.h"
#include "engine/core/io/thread.h"
#include "engine/language/runtime/script_worker.h"
#include "engine/system/timer.h"

#include <atomic>
#include <condition_variable>
#include <deque>

namespace Korvane {

struct tThreadState;

// The thread of a Server, and the queue of its results. Each call runs under the engine's lock, as
// the tick that hands the results over does, and if the thread has to be left behind it keeps all
// that it uses alive.
class TServerWorker final : public IScriptWorker,
                            public std::enable_shared_from_this<TServerWorker>,
                            private TThread {
public:
    // While this many results wait, so does the thread.
    static constexpr size_t maxQueued = 65536;

    // The timer is activated for each result, and has to last until halt().
    TServerWorker(IObject& callObject, std::u16string_view functionName, const TValue& arguments,
                  TSysTimer& resultTimer);
    ~TServerWorker() override { stop(); }

    // False if the system refuses a thread.
    bool launch();
    void halt() override;

    bool isRunning() const { return running; }
    // Makes the thread end after its current call.
    void setSingleCall(bool single) { singleCall = single; }
    std::optional<TValue> popResult();

private:
    void run(void* argument) override;
    // These answer whether to go on.
    bool callOnce();
    bool pushResult(TValue result);
    bool publish(tThreadState* state);

    const TObjectPointer callObject;
    const TString functionName;
    const TValue arguments;
    TSysTimer& resultTimer;
    std::atomic<bool> running = false;
    std::atomic<bool> singleCall = false;
    // The thread's own reference, until it takes it.
    std::shared_ptr<TServerWorker> handedOver;

    std::mutex queueLock;
    std::condition_variable roomMade;
    std::deque<TValue> results;
    bool halted = false;
    // Where to interrupt the thread, while there is one.
    tThreadState* threadState = nullptr;
};

} // namespace Korvane

#include "engine/language/debug/connection.h"

#include "engine/core/io/engine_lock.h"
#include "engine/core/scope_guard.h"
#include "engine/language/debug/snapshot.h"
#include "engine/language/runtime/call_context.h"

namespace Korvane {
namespace {

constexpr size_t receiveSize = 16384;
// A client that has left its buffers full for this long is taken to be gone.
constexpr uint32_t sendTimeoutMs = 30'000;
constexpr std::chrono::milliseconds abortPollInterval(50);

// Whether another thread is waiting for this one's code to end, as it does for a Server's worker.
bool isAborted()
{
    return tThreadState::current().interruption == Error::stopped;
}

} // namespace

tDebugConnection::tDebugConnection(platform::Socket accepted, TBreakpoints& breakpoints)
    : socket(std::move(accepted)), breakpoints(breakpoints)
{
    socket.setNonBlocking();
    socket.setNoDelay();
}

bool tDebugConnection::serve(uint32_t timeoutMs)
{
    const int ready = socket.wait(platform::Socket::readable, platform::toMicroseconds(timeoutMs));
    if (ready <= 0)
        return ready == 0;
    uint8_t chunk[receiveSize];
    const platform::IoResult result = socket.receive(chunk);
    if (!result.done() || result.count == 0)
        return result.status == platform::IoStatus::timedOut;
    received.insert(received.end(), chunk, chunk + result.count);

    std::span<const uint8_t> rest = received;
    while (const std::optional<DebugRequest> request = takeRequest(rest))
        std::visit([this](const auto& one) { handle(one); }, *request);
    received.erase(received.begin(), received.end() - rest.size());
    return true;
}

void tDebugConnection::close()
{
    socket.shutdown();
    const std::lock_guard lock(stateLock);
    isClosed = true;
    stateChanged.notify_all();
}

bool tDebugConnection::send(const TBuffer& message)
{
    const std::lock_guard lock(sendLock);
    if (!message.isEmpty() && socket.sendAll(message, sendTimeoutMs) == platform::IoStatus::done)
        return true;
    socket.shutdown();
    return false;
}

void tDebugConnection::handle(const tResumeRequest& request)
{
    const std::lock_guard lock(stateLock);
    if (isHalted()) {
        answer = request.stepMode;
        stateChanged.notify_all();
    }
}

void tDebugConnection::handle(const tSourceRequest& request)
{
    send(sourceMessage(request.id));
}

void tDebugConnection::handle(const tSourceListRequest&)
{
    send(sourceListMessage());
}

void tDebugConnection::handle(const tBreakpointRequest& request)
{
    const bool isAccepted = breakpoints.change(request.position, request.on, this);
    send(breakpointMessage(request.position, isAccepted ? request.on : !request.on));
}

void tDebugConnection::handle(const tVariableRequest& request)
{
    std::unique_lock lock(stateLock);
    if (!isHalted()) {
        lock.unlock();
        send(variableMessage({}));
        return;
    }
    question = request;
    stateChanged.notify_all();
    stateChanged.wait(lock, [this] { return !question || isClosed; });
}

StepMode tDebugConnection::halt(const tDebugSnapshot& snapshot)
{
    const TBuffer message = stoppedMessage(snapshot);
    // Other threads run the script while this one waits, and the answers to questions are read
    // with the script held again.
    TEngineUnlocked waiting;
    if (!beginHalt())
        return snapshot.stepMode;
    const TScopeExit ending([this] { endHalt(); });
    if (!send(message))
        return snapshot.stepMode;

    std::unique_lock lock(stateLock);
    while (!answer && !isClosed && !isAborted()) {
        if (!question) {
            stateChanged.wait_for(lock, abortPollInterval);
            continue;
        }
        const tVariableRequest asked = *question;
        lock.unlock();
        waiting.regain();
        const TBuffer found = variableMessage(snapshot.findVariable(asked.frameIndex, asked.name));
        waiting.release();
        send(found);
        lock.lock();
        question.reset();
        stateChanged.notify_all();
    }
    return answer.value_or(snapshot.stepMode);
}

// Waits for its turn. False if there is no longer a reason to halt.
bool tDebugConnection::beginHalt()
{
    std::unique_lock lock(stateLock);
    while (isOccupied && !isClosed && !isAborted())
        stateChanged.wait_for(lock, abortPollInterval);
    if (isClosed || isAborted())
        return false;
    isOccupied = true;
    answer.reset();
    return true;
}

// A thread that leaves before it has answered a question still owes the client its reply, and
// ahead of the replies to later requests.
void tDebugConnection::endHalt()
{
    std::unique_lock lock(stateLock);
    if (question) {
        lock.unlock();
        send(variableMessage({}));
        lock.lock();
    }
    isOccupied = false;
    question.reset();
    stateChanged.notify_all();
}

} // namespace Korvane

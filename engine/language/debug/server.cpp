#include "engine/language/debug/server.h"

#include "engine/core/io/engine_lock.h"
#include "engine/core/scope_guard.h"
#include "engine/language/debug/snapshot.h"

#include <cstdlib>
#include <thread>

namespace Korvane {
namespace {

constexpr size_t maxAddressLength = 119;
constexpr uint16_t defaultPort = 43256;
// How soon a waiting thread notices that it is to end.
constexpr uint32_t pollIntervalMs = 50;

std::optional<platform::Endpoint> parseAddress(std::string_view text)
{
    const size_t colon = text.find(':');
    tSocketAddressInet address;
    if (text.size() > maxAddressLength || !address.fromString(text.substr(0, colon)))
        return std::nullopt;
    if (colon == text.npos) {
        address.port = defaultPort;
        return address;
    }
    // A number that is no port would otherwise listen on one that nobody asked for.
    const std::string digits(text.substr(colon + 1));
    const long port = std::strtol(digits.c_str(), nullptr, 10);
    if (port < 0 || port > UINT16_MAX)
        return std::nullopt;
    address.port = static_cast<uint16_t>(port);
    return address;
}

} // namespace

TDebugServer::TDebugServer(const TExpClass& topLevel)
{
    breakpoints.attach(&topLevel);
}

TDebugServer::~TDebugServer()
{
    stop();
}

bool TDebugServer::start(std::string_view address)
{
    const std::optional<platform::Endpoint> local = parseAddress(address);
    return local && listener.listen(*local) && listener.setNonBlocking() &&
           TThread::start() != notStarted;
}

// A client's thread may wait for the engine's lock, to set a breakpoint, before it sees the close.
void TDebugServer::stop()
{
    breakpoints.attach(nullptr);
    {
        const std::lock_guard lock(connectionsLock);
        isStopped = true;
        for (const auto& connection : connections)
            connection->close();
    }
    if (withoutEngineLock([this] { return TThread::stop(); }))
        listener.close();
    else
        keptForGood = weak_from_this().lock();
}

bool TDebugServer::hasBreakpoint(const TExpScope& block, const tSourcePos& position)
{
    return breakpoints.has(block, position);
}

StepMode TDebugServer::onStop(const tDebugSnapshot& snapshot)
{
    const std::shared_ptr<tDebugConnection> connection = oldestConnection();
    return connection ? connection->halt(snapshot) : snapshot.stepMode;
}

void TDebugServer::onContextEnded(const TExpClass& newTopLevel)
{
    breakpoints.attach(&newTopLevel);
    if (const std::shared_ptr<tDebugConnection> connection = oldestConnection())
        connection->send(contextEndedMessage());
}

void TDebugServer::run(void* connection)
{
    if (!connection) {
        while (!stopRequested())
            acceptClient();
        return;
    }
    auto& served = *static_cast<tDebugConnection*>(connection);
    const TScopeExit dropping([&] { drop(served); });
    while (served.serve(pollIntervalMs) && !stopRequested()) {
    }
}

void TDebugServer::acceptClient()
{
    if (listener.wait(platform::Socket::readable, platform::toMicroseconds(pollIntervalMs)) == 0)
        return;
    platform::Socket socket;
    platform::Endpoint peer;
    if (!listener.accept(socket, peer)) {
        // A process that is out of descriptors would otherwise spin here.
        std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs));
        return;
    }

    const auto connection = std::make_shared<tDebugConnection>(std::move(socket), breakpoints);
    const std::lock_guard lock(connectionsLock);
    connections.push_back(connection);
    if (isStopped || TThread::start(connection.get()) == notStarted)
        connections.pop_back();
}

// A halted thread is woken last, so that it meets neither the client nor its breakpoints again.
void TDebugServer::drop(tDebugConnection& connection)
{
    breakpoints.clearOf(&connection);
    const std::lock_guard lock(connectionsLock);
    connection.close();
    std::erase_if(connections, [&](const auto& one) { return one.get() == &connection; });
}

std::shared_ptr<tDebugConnection> TDebugServer::oldestConnection()
{
    const std::lock_guard lock(connectionsLock);
    return connections.empty() ? nullptr : connections.front();
}

} // namespace Korvane

#pragma once

#include "engine/core/io/socket_handle.h"
#include "engine/core/io/thread.h"
#include "engine/language/debug/connection.h"

#include <memory>

namespace Korvane {

// Lets debuggers watch a script over TCP. Any client may read sources and set breakpoints; the one
// that has been connected longest is told of stops.
//
// Code that is running keeps its debugger, so a server may outlive its stop(). It then does
// nothing.
class TDebugServer final : public IDebugger,
                           public std::enable_shared_from_this<TDebugServer>,
                           private TThread {
public:
    // The class has to last until onContextEnded() names another, or the server is stopped.
    explicit TDebugServer(const TExpClass& topLevel);
    ~TDebugServer() override;

    // Listens on a numeric IPv4 address, which ":" and a port may follow.
    bool start(std::string_view address);
    // Drops the clients and lets halted threads run on.
    void stop();

    bool hasBreakpoint(const TExpScope& block, const tSourcePos& position) override;
    StepMode onStop(const tDebugSnapshot& snapshot) override;
    void onContextEnded(const TExpClass& newTopLevel) override;

private:
    // Without a connection it accepts them.
    void run(void* connection) override;
    void acceptClient();
    void drop(tDebugConnection& connection);
    std::shared_ptr<tDebugConnection> oldestConnection();

    TSocketHandle listener;
    TBreakpoints breakpoints;
    std::mutex connectionsLock;
    bool isStopped = false;
    // The oldest first. Only the thread that serves one takes it out.
    std::vector<std::shared_ptr<tDebugConnection>> connections;
    // Set if a thread did not end in time, and so may still use the server.
    std::shared_ptr<TDebugServer> keptForGood;
};

} // namespace Korvane

#pragma once

#include "engine/language/debug/breakpoints.h"
#include "engine/language/debug/protocol.h"
#include "platform/socket.h"

#include <condition_variable>
#include <vector>

namespace Korvane {

// One client of the debug server. A thread of its own serves its requests, and the threads that run
// the script halt on it.
class tDebugConnection {
public:
    tDebugConnection(platform::Socket socket, TBreakpoints& breakpoints);

    // Waits a moment for requests and answers them. False once the connection has ended.
    bool serve(uint32_t timeoutMs);
    // Ends the connection, which wakes every thread that waits on it.
    void close();

    // Holds the calling thread until the client resumes it or goes away, or its code is aborted.
    // Answers the new step mode.
    StepMode halt(const tDebugSnapshot& snapshot);
    // A message that cannot be sent whole ends the connection.
    bool send(const TBuffer& message);

private:
    void handle(std::monostate) {}
    void handle(const tResumeRequest& request);
    void handle(const tSourceRequest& request);
    void handle(const tSourceListRequest&);
    void handle(const tBreakpointRequest& request);
    void handle(const tVariableRequest& request);

    bool isHalted() const { return isOccupied && !answer; }
    bool beginHalt();
    void endHalt();

    platform::Socket socket;
    TBreakpoints& breakpoints;
    std::vector<uint8_t> received;
    // Keeps messages whole.
    std::mutex sendLock;

    // Guards what follows.
    std::mutex stateLock;
    std::condition_variable stateChanged;
    bool isClosed = false;
    // One thread at a time halts.
    bool isOccupied = false;
    std::optional<StepMode> answer;
    // Waits for the halted thread to answer it: values belong to the thread that runs their script.
    std::optional<tVariableRequest> question;
};

} // namespace Korvane

#pragma once

#include "tests/engine/language/debug/client.h"
#include "tests/support/script/script_host.h"

#include <future>

namespace debugger {

uint16_t freePort();
int setUpServer(KVL_Context* context, const std::string& address);

// A context with a debug server and one client. The script runs on a thread of its own.
struct Session {
    // Sets a breakpoint on every line that has a "#!".
    explicit Session(const std::string& script);
    ~Session();

    void start();
    Stop runToStop();
    // Whether the run, which has to end now, has succeeded.
    bool finish();
    // Answers each stop with the next mode, the last over and over, until the run has ended. Lists
    // the lines of the stops, with "!" behind those of errors.
    std::string trace(const std::vector<uint32_t>& modes);
    // What a variable request answers, or "none".
    std::string valueOf(uint32_t frame, const std::string& name);

    support::ScriptHost host;
    const uint16_t port;
    Client client;
    int32_t sourceId;
    std::future<bool> running;
};

} // namespace debugger

/*
 * Runs a script under a debug server while a test plays the debugger. The constructor starts the
 * server, connects the client, compiles the script and only then sets breakpoints, since
 * findSource looks for the compiled text. Each run has a thread of its own, so the test can answer
 * the stops that hold it.
 */
#include "tests/engine/language/debug/session.h"

#include "tests/support/wait_until.h"

#include <sstream>

namespace debugger {
namespace {

uint16_t serveOnFreePort(KVL_Context* context)
{
    const uint16_t port = freePort();
    if (setUpServer(context, "127.0.0.1:" + std::to_string(port)) != kvlOk)
        throw std::runtime_error("the debug server does not start");
    return port;
}

bool endsWithin(const std::future<bool>& running, uint32_t milliseconds)
{
    return running.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready;
}

} // namespace

uint16_t freePort()
{
    // The bind names no port, so the system chooses one and localAddress reads it back.
    platform::Socket probe;
    platform::Endpoint local = {.host = {127, 0, 0, 1}};
    if (!probe.open(local.family, platform::Protocol::tcp) || !probe.bind(local) ||
        !probe.localAddress(local))
        throw std::runtime_error("no port is free");
    return local.port;
}

int setUpServer(KVL_Context* context, const std::string& address)
{
    return KVL_SetupDebugServer(context, std::u16string(address.begin(), address.end()).c_str());
}

Session::Session(const std::string& script) : port(serveOnFreePort(host.handle())), client(port)
{
    if (!host.compile(script))
        throw std::runtime_error("error in line " + std::to_string(host.error().position.line));
    sourceId = client.findSource(script);

    std::istringstream lines(script);
    std::string text;
    for (int line = 0; std::getline(lines, text); ++line) {
        if (text.find("#!") != text.npos && !client.setBreakpoint(sourceId, line))
            throw std::runtime_error("no breakpoint in line " + std::to_string(line));
    }
}

Session::~Session()
{
    // Has to come before the members are destroyed, as the destructor of running waits for the
    // script's thread.
    client.disconnect();
}

void Session::start()
{
    running = std::async(std::launch::async, [this] { return host.run(); });
}

Stop Session::runToStop()
{
    // After finish() the future is no longer valid, so the next call starts a new run.
    if (running.valid())
        client.goOn();
    else
        start();
    return client.awaitStop();
}

bool Session::finish()
{
    if (!endsWithin(running, support::patienceMs))
        throw std::runtime_error("the script does not end");
    return running.get();
}

std::string Session::trace(const std::vector<uint32_t>& modes)
{
    start();
    std::string lines;
    for (size_t i = 0;; ++i) {
        // With 0 milliseconds endsWithin only polls. Input is asked for again below, since the
        // wait also ends with the run.
        if (!support::waitUntil([&] { return client.hasInput(0) || endsWithin(running, 0); }))
            throw std::runtime_error("the script neither stops nor ends");
        if (!client.hasInput(0))
            break;
        const Stop stop = client.awaitStop();
        lines += (i ? " " : "") + std::to_string(stop.position.line) + (stop.reason ? "!" : "");
        // The modes {into, over} answer the first stop with into and all later ones with over. The
        // list must not be empty.
        client.goOn(modes[std::min(i, modes.size() - 1)]);
    }
    finish();
    return lines;
}

std::string Session::valueOf(uint32_t frame, const std::string& name)
{
    const std::optional<Node> found = client.getVariable(frame, name);
    return found ? found->value : "none";
}

} // namespace debugger

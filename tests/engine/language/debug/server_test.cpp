// The server's life, its clients, and what they may do to it.

#include "tests/engine/language/debug/session.h"
#include "tests/support/files.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

using namespace debugger;

namespace {

constexpr int refused = 1;

const std::string twoStops = R"(
    dim a = 1
    print(a)  #!
    print(2)  #!
)";

TEST(DebugServer, TakesNumericAddresses)
{
    const support::ScriptHost host;
    const uint16_t port = freePort();
    const std::string padded = "127.0.0.1:" + std::to_string(port) + std::string(120, ' ');
    ASSERT_EQ(setUpServer(host.handle(), padded.substr(0, 119)), kvlOk);
    Client first(port);

    ASSERT_EQ(setUpServer(host.handle(), padded.substr(0, 119)), kvlOk) << "the port is free again";
    EXPECT_TRUE(first.reachesEnd());
    for (const std::string& address :
         {padded.substr(0, 120), padded, std::string("localhost:0"), std::string("::1"),
          std::string("192.0.2.1:0"), std::string("127.0.0.1:65536"), std::string("127.0.0.1:-1")})
        EXPECT_EQ(setUpServer(host.handle(), address), refused) << address;
    EXPECT_THROW(Client{port}, std::runtime_error);
    for (const std::string address : {"127.0.0.1:0", "127.0.0.1:"})
        EXPECT_EQ(setUpServer(host.handle(), address), kvlOk) << "the system chooses the port";

    ASSERT_EQ(setUpServer(host.handle(), "127.0.0.1"), kvlOk);
    Client onDefaultPort(43256);
    EXPECT_EQ(KVL_SetupDebugServer(host.handle(), nullptr), kvlOk);
    EXPECT_TRUE(onDefaultPort.reachesEnd());
}

TEST(DebugServer, SendsTheSourcesThatFitAMessage)
{
    Session session("# small");
    EXPECT_EQ(session.client.getSource(session.sourceId)->name, "");
    EXPECT_FALSE(session.client.getSource(-1));

    std::string large = "#";
    for (const uint8_t byte : support::noise(200'000))
        large += static_cast<char>('a' + byte % 26);
    const size_t before = session.client.listSources().size();
    ASSERT_TRUE(session.host.compile(large));
    const std::vector<int32_t> ids = session.client.listSources();
    ASSERT_EQ(ids.size(), before + 1);
    EXPECT_FALSE(session.client.getSource(std::ranges::max(ids)));
}

TEST(DebugServer, SurvivesDamagedRequests)
{
    Session session(twoStops);
    Client& client = session.client;
    client.goOn(into);
    EXPECT_EQ(session.valueOf(0, "a"), "none") << "nothing is halted";
    EXPECT_EQ(session.runToStop().position.line, 2);

    // None of these is answered. What is no header costs twelve bytes, however it goes on.
    const std::string hiddenRequest = "junk" + message(sourceList) + "and junk";
    client.send(hiddenRequest + support::noise(12 * 3000) + message(6) +
                message(contextEnded, "anything") + message(source, "abc") +
                message(breakpoint, std::string(16, '\0')));
    for (const std::string& payload :
         {std::string(), bigEndian(0), bigEndian(0) + std::string("a\0", 2),
          bigEndian(0) + std::string("a\0\0", 3)}) {
        client.send(message(variable, payload));
        EXPECT_EQ(client.expect(variable), "");
    }

    for (const char byte : message(sourceList, "ignored"))
        client.send({byte});
    client.send(message(sourceList) + message(7, message(sourceList)) +
                message(source, bigEndian(-1)));
    for (const Command reply : {sourceList, sourceList, sourceList, source})
        client.expect(reply);
    EXPECT_EQ(session.valueOf(0, "a"), "1") << "the early resume has not been kept";

    // A resume that is too short runs on to the end, and does not step.
    const std::string shortResume = message(resume, bigEndian(0) + bigEndian(into).substr(0, 3));
    client.send(shortResume);
    EXPECT_EQ(client.awaitStop().stack(), "global.constructor:3");
    client.send(shortResume);
    EXPECT_TRUE(session.finish());
}

TEST(DebugServer, AClientThatGoesTakesItsBreakpointsAlong)
{
    Session session(twoStops + "missing()");
    Client second(session.port);
    session.runToStop();
    EXPECT_FALSE(second.getVariable(0, "a"));
    session.client.send(message(resume, bigEndian(0) + bigEndian(into)).substr(0, 17));
    session.client.disconnect();

    EXPECT_EQ(second.awaitStop().errorCode, 19u);
    second.disconnect();
    EXPECT_FALSE(session.finish());
    EXPECT_FALSE(session.host.run()) << "without a client nothing halts";
    EXPECT_EQ(session.host.output().size(), 4u);
}

// A client's request that waits for the engine, which a callback of the host holds while it ends
// the server, is let in: the server ends at once and leaves its port free.
TEST(DebugServer, EndsWhileAClientWaitsToSetABreakpoint)
{
    struct tEnding {
        uint16_t port;
        int32_t sourceId;
        std::optional<Client> client;
    };
    const KVL_EventCallback endServer = [](KVL_Context* context, const KVL_Char*, tContent*,
                                           tContent*, void* cookie) {
        auto& ending = *static_cast<tEnding*>(cookie);
        auto asking = std::async(std::launch::async, [&] {
            try {
                ending.client->setBreakpoint(ending.sourceId, 1);
            } catch (const std::runtime_error&) {
            }
        });
        // Long enough for the request to reach the server, which then waits for the engine.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        KVL_SetupDebugServer(context, nullptr);
        return 0;
    };
    support::ScriptHost host;
    const std::string script = "event ended()\nended()\n";
    tEnding ending{freePort(), 0, {}};
    ASSERT_EQ(setUpServer(host.handle(), "127.0.0.1:" + std::to_string(ending.port)), kvlOk);
    ending.client.emplace(ending.port);
    ASSERT_TRUE(host.compile(script));
    ending.sourceId = ending.client->findSource(script);
    KVL_RegisterEventCallback(host.handle(), u"host", endServer, &ending);
    EXPECT_TRUE(host.run());
    EXPECT_EQ(setUpServer(host.handle(), "127.0.0.1:" + std::to_string(ending.port)), kvlOk);
    KVL_SetupDebugServer(host.handle(), nullptr);
}

TEST(DebugServer, OnlyTheOldestClientIsTold)
{
    Session session(twoStops);
    Client second(session.port);
    ASSERT_TRUE(second.setBreakpoint(session.sourceId, 1, 0x80));
    EXPECT_EQ(session.trace({run}), "1 2 3");

    KVL_ClearCompile(session.host.handle());
    EXPECT_EQ(session.client.expect(contextEnded), "");
    EXPECT_FALSE(second.setBreakpoint(session.sourceId, 1));

    ASSERT_TRUE(session.host.compile(twoStops) && session.host.compile("function print(a) {}"));
    EXPECT_EQ(session.trace({run}), "");
    ASSERT_TRUE(second.setBreakpoint(session.sourceId, 3));
    EXPECT_EQ(session.trace({run}), "3");
}

TEST(DebugServer, GoesWithItsContextThoughAClientDoesNotRead)
{
    auto host = std::make_unique<support::ScriptHost>();
    const uint16_t port = freePort();
    ASSERT_EQ(setUpServer(host->handle(), "127.0.0.1:" + std::to_string(port)), kvlOk);
    std::string text = "#";
    for (const uint8_t byte : support::noise(50'000))
        text += static_cast<char>('a' + byte % 26);
    ASSERT_TRUE(host->compile(text));

    Client idle(port);
    Client deaf(port);
    const std::string request = message(source, bigEndian(deaf.findSource(text)));
    for (int i = 0; i < 1000; ++i)
        deaf.send(request);
    host.reset();
    EXPECT_THROW(idle.expect(contextEnded), std::runtime_error);
    EXPECT_TRUE(deaf.reachesEnd());
}

TEST(DebugServer, BreakpointsChangeWhileTheHostCompilesRunsAndResets)
{
    const std::string script = R"(
        class Unused {
            dim never
        }
        function count() { foreach (20, i) { result += i } }
        count()
    )";
    Session session(script);
    Client second(session.port);
    session.running = std::async(std::launch::async, [&] {
        bool allRan = true;
        for (int i = 0; i < 200; ++i) {
            KVL_ClearCompile(session.host.handle());
            allRan &= session.host.compile(script) && session.host.run();
        }
        return allRan;
    });
    for (bool on = true;
         session.running.wait_for(std::chrono::seconds(0)) != std::future_status::ready; on = !on)
        second.setBreakpoint(session.sourceId, 2, on);
    EXPECT_TRUE(session.finish());
}

const std::string withWorker = R"(
    import sys.Server
    class Job {
        function work(who) {
            return who  #!
        }
    }
    dim job = new Job; dim server = new Server
    server.init(job, "work", 1)
    job.work(2)
)";

TEST(DebugServer, ThreadsHaltOneAfterTheOther)
{
    Session session(withWorker);
    std::set<std::string> seen;
    while (seen.size() < 2) {
        session.runToStop();
        seen.insert(session.valueOf(0, "who"));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2"}));

    // The worker is left halted, and a reset has to get it out of there.
    do
        session.runToStop();
    while (session.valueOf(0, "who") != "1");
    EXPECT_TRUE(session.finish());
    KVL_ClearCompile(session.host.handle());
    session.client.expect(contextEnded);
    EXPECT_EQ(session.valueOf(0, "who"), "none");
}

TEST(DebugServer, GoesWithItsContextThoughAWorkerIsHalted)
{
    auto host = std::make_unique<support::ScriptHost>();
    const uint16_t port = freePort();
    ASSERT_EQ(setUpServer(host->handle(), "127.0.0.1:" + std::to_string(port)), kvlOk);
    ASSERT_TRUE(host->compile(withWorker));
    Client client(port);
    ASSERT_TRUE(client.setBreakpoint(client.findSource(withWorker), 4));

    // The host's thread is let go, and then the worker is left halted.
    std::future<bool> running = std::async(std::launch::async, [&] { return host->run(); });
    for (bool hostHasRun = false;;) {
        client.awaitStop();
        const bool isWorker = client.getVariable(0, "who").value().value == "1";
        if (isWorker && hostHasRun)
            break;
        client.goOn();
        if (!isWorker) {
            ASSERT_TRUE(running.get());
            hostHasRun = true;
        }
    }
    host.reset();
    EXPECT_TRUE(client.reachesEnd());
}

// The client asks the halted worker for a global that the host's thread keeps replacing. The
// worker reads it only while the host's code is out of the script.
TEST(DebugServer, ShowsAHaltedWorkerAGlobalThatTheHostChanges)
{
    Session session(R"(
    import sys.Server
    dim g = "start"
    class Job {
        function work() {
            return 1  #!
        }
    }
    dim server = new Server
    function change(n) { g = n, "text" + n, (n, n) }
    server.init(new Job, "work")
)");
    session.start();
    session.client.awaitStop();
    ASSERT_TRUE(session.finish());

    std::atomic<bool> done = false;
    std::thread changer([&] {
        for (int32_t n = 0; !done; ++n) {
            tContent argument{};
            argument.tag = kvlInt;
            argument.data.int32 = n;
            KVL_CallFunction(KVL_ContextObject(session.host.handle()), u"change", &argument,
                             nullptr);
        }
    });
    for (int asked = 0; asked < 100; ++asked)
        EXPECT_NE(session.valueOf(0, "g"), "none");
    done = true;
    changer.join();
    KVL_ClearCompile(session.host.handle());
    session.client.expect(contextEnded);
}

// The fenced block of the language in the manual.
std::string manualBlock(const std::string& language)
{
    const std::string page = support::readFile(KORVANE_SOURCE_DIR "/docs/debug-protocol.md");
    const size_t start = page.find('\n', page.find("```" + language)) + 1;
    return page.substr(start, page.find("```", start) - start);
}

std::string bytesOf(const std::string& word, int32_t sourceId)
{
    if (word == "MAGIC")
        return message(resume).substr(0, 8);
    if (word == "ID")
        return bigEndian(sourceId);
    return bigEndian(std::stoul(word, nullptr, 16), word.size() / 2);
}

TEST(DebugServer, TalksAsTheManualSays)
{
    Session session(manualBlock("kvx"));
    std::istringstream lines(manualBlock("conversation"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string who;
        std::string bytes;
        words >> who;
        for (std::string word; words >> word && word != "...";)
            bytes += bytesOf(word, session.sourceId);

        if (who == "client")
            session.client.send(bytes);
        else if (who == "host")
            session.start();
        else if (line.ends_with("..."))
            EXPECT_EQ(session.client.awaitStop().stack(), "global.constructor:1");
        else
            EXPECT_EQ(session.client.receive(bytes.size()), bytes) << line;
    }
    EXPECT_TRUE(session.finish());
}

} // namespace

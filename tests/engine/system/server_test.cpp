#include "tests/support/files.h"
#include "tests/support/loopback.h"
#include "tests/support/script/script_host.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A script with a Server in `s`. Its handler counts the results in `delivered`.
class ServerScript : public testing::Test {
protected:
    void start(const std::string& text)
    {
        ASSERT_TRUE(host.compile("import sys.Server\n"
                                 "dim s = new Server\n"
                                 "dim delivered = 0\n"
                                 "function countOf() { return delivered }\n"
                                 "function runs() { return s.running }\n"
                                 "function stop() { s.stop() }\n" +
                                 text) &&
                    host.run())
            << host.error().code;
    }

    int32_t call(const char16_t* function)
    {
        tContent result{};
        EXPECT_EQ(KVL_CallFunction(KVL_ContextObject(host.handle()), function, nullptr, &result),
                  kvlOk);
        const int32_t answer = result.tag == kvlBool ? result.data.boolean : result.data.int32;
        KVL_ReleaseContent(&result);
        return answer;
    }

    support::ScriptHost host;
};

TEST_F(ServerScript, DeliversTheResultsBeforeAFailingCallAndThenStops)
{
    start("class Work {\n"
          "  dim n = 0\n"
          "  function next() {\n"
          "    n++\n"
          "    if (n == 4) missing()\n"
          "    return n\n"
          "  }\n"
          "}\n"
          "function on_s_callResult(value) { delivered = delivered * 10 + value }\n"
          "s.init(new Work, \"next\")\n");
    ASSERT_TRUE(support::waitUntil([&] {
        KVL_CallTimer(0);
        return call(u"countOf") >= 123;
    }));
    EXPECT_TRUE(support::waitUntil([&] { return call(u"runs") == 0; }));
    EXPECT_EQ(KVL_CallTimer(0), -1);
    EXPECT_EQ(call(u"countOf"), 123);
    EXPECT_EQ(host.error().code, 19u);
}

// A handler that stops its Server must not wait for the worker, which may be waiting for the tick.
TEST_F(ServerScript, StopsFromInsideAHandlerAtOnce)
{
    start("class Work {\n"
          "  function quick() { return 1 }\n"
          "}\n"
          "function on_s_callResult(value) { delivered++; s.stop(); s = 0 }\n"
          "s.init(new Work, \"quick\")\n");
    const auto before = Clock::now();
    ASSERT_TRUE(support::waitUntil([&] {
        KVL_CallTimer(0);
        return call(u"countOf") > 0;
    }));
    EXPECT_LT(Clock::now() - before, 2s);
    EXPECT_EQ(call(u"countOf"), 1);
    EXPECT_EQ(KVL_CallTimer(0), -1);
}

TEST_F(ServerScript, AbortsTheCallThatItStops)
{
    start("class Work {\n"
          "  function endless() { while (true) {} }\n"
          "}\n"
          "s.init(new Work, \"endless\")\n");
    ASSERT_TRUE(support::waitUntil([&] { return call(u"runs") == 1; }));
    const auto before = Clock::now();
    call(u"stop");
    EXPECT_LT(Clock::now() - before, 2s);
    EXPECT_EQ(call(u"runs"), 0);
}

// The worker waits while the queue is full, and one tick does not deliver more than that.
TEST_F(ServerScript, BoundsTheQueueOfAQuickFunction)
{
    start("class Work {\n"
          "  function quick() { return 1 }\n"
          "}\n"
          "function on_s_callResult(value) { delivered++ }\n"
          "s.init(new Work, \"quick\")\n");
    // Time enough to fill the queue, unless the machine is very busy.
    std::this_thread::sleep_for(3s);
    const int answer = KVL_CallTimer(0);
    const int32_t firstTick = call(u"countOf");
    EXPECT_LE(firstTick, 65536);
    if (firstTick == 65536) {
        EXPECT_EQ(answer, 0);
    }
    EXPECT_TRUE(support::waitUntil([&] {
        KVL_CallTimer(0);
        return call(u"countOf") > 65536;
    }));
    call(u"stop");
    EXPECT_EQ(KVL_CallTimer(0), -1);
}

// A worker that a system call holds is left behind, and cleans up after itself once it is free.
TEST_F(ServerScript, LeavesAWorkerBehindThatDoesNotEnd)
{
    const uint16_t port = support::freePort();
    start("import sys.Socket\n"
          "import sys.SocketAddress\n"
          "class Work {\n"
          "  dim socket = new Socket\n"
          "  function listen(at) {\n"
          "    socket.open(\"udp\")\n"
          "    socket.bind(new SocketAddress(at))\n"
          "    return 1\n"
          "  }\n"
          "  function wait() {\n"
          "    waiting = 1\n"
          "    return socket.recv()\n"
          "  }\n"
          "}\n"
          "dim waiting = 0\n"
          "function hasWaited() { return waiting }\n"
          "dim w = new Work\n"
          "w.listen(\"127.0.0.1:" +
          std::to_string(port) +
          "\")\n"
          "function on_s_callResult(value) { delivered++ }\n"
          "s.init(w, \"wait\")\n"
          "w = 0\n");
    ASSERT_TRUE(support::waitUntil([&] { return call(u"runs") == 1; }));
    // A stop that comes before the worker is inside the system call ends it at once, so the worker
    // is given time to get there from the line before.
    ASSERT_TRUE(support::waitUntil([&] { return call(u"hasWaited") == 1; }));
    std::this_thread::sleep_for(300ms);
    const auto before = Clock::now();
    call(u"stop");
    EXPECT_GE(Clock::now() - before, 2s);
    EXPECT_EQ(call(u"runs"), 0);

    platform::Socket sender;
    ASSERT_TRUE(sender.open(platform::AddressFamily::ipv4, platform::Protocol::udp));
    EXPECT_EQ(sender.sendTo(support::asBytes("wake"), support::loopback(port)),
              platform::IoStatus::done);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(KVL_CallTimer(0), -1);
    EXPECT_EQ(call(u"countOf"), 0);
}

} // namespace

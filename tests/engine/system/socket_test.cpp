/*
 * Tests the script's Socket on the loopback interface. The SocketScript cases run for IPv4 and for
 * IPv6: address() yields text with placeholders, run() fills them in and executes the script, and
 * fill() prepares expected output that names the family or host. One of them uses a
 * platform::Socket on a second thread as the peer; in the others the script holds whatever ends it
 * needs. The SocketAtOnce cases call a script function on a second thread, so that a call that
 * blocks fails the test instead of hanging it.
 */
#include "tests/engine/system/script_run.h"
#include "tests/support/files.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

namespace {

using platform::AddressFamily;
using platform::Endpoint;
using platform::Protocol;

struct Loopback {
    const char* name;
    AddressFamily family;
    // As a script writes it, before a colon and the port.
    const char* host;
};

const Loopback loopbacks[] = {
    {"IPv4", AddressFamily::ipv4, "127.0.0.1"},
    {"IPv6", AddressFamily::ipv6, "::1"},
};

// Runs a script in which FAMILY, HOST and PORT stand for the loopback's, and answers what it
// printed, one line after another, or the code of the error that stopped it.
class SocketScript : public testing::TestWithParam<Loopback> {
protected:
    // Replaces every occurrence, even inside longer words, so a script must not use the three
    // capitalised names for anything else. For IPv6 and port 5000, the text "HOST", PORT becomes
    // "::1", 5000.
    std::string fill(std::string text, uint16_t port = 0) const
    {
        text = std::regex_replace(text, std::regex("FAMILY"),
                                  GetParam().family == AddressFamily::ipv6 ? "ipv6" : "ipv4");
        text = std::regex_replace(text, std::regex("HOST"), GetParam().host);
        return std::regex_replace(text, std::regex("PORT"), std::to_string(port));
    }

    std::string run(const std::string& text, uint16_t port = 0) const
    {
        return support::runScript("import sys.Socket\nimport sys.SocketAddress\n" +
                                  fill(text, port));
    }

    // HOST and PORT as SocketAddress takes them.
    std::string address() const
    {
        // The placeholders stay in, because run() fills the whole script later. IPv6 needs two
        // arguments: ::1:5000 would itself read as an address.
        return GetParam().family == AddressFamily::ipv6 ? "\"HOST\", PORT" : "\"HOST:PORT\"";
    }
};

// One script plays both ends in turn, which works because the system completes a connection to a
// listener before accept takes it. With nothing there, accept(0) and recv(100, 0) answer undef,
// while the recv after the client's close prints 0. Printing first again after a later recv shows
// that a buffer handed out earlier keeps its bytes.
TEST_P(SocketScript, ListensAcceptsAndTalksOverTcp)
{
    const uint16_t port = support::freePort(GetParam().family);
    EXPECT_EQ(run("dim at = new SocketAddress(" + address() + R"()
dim server = new Socket("FAMILY")
server.open("tcp")
dim client = new Socket("FAMILY")
client.open("tcp")
print(server.bind(at), server.accept(0).type, client.connect(at, 2000))
dim line = server.accept(2000)
print(line.className, line.family, line.remoteAddress.id == client.localAddress.id)
print(client.remoteAddress.id == at.id, client.sendToAddress.id == at.id)
print(client.send("ping".asMultibyte))
dim first = line.recv(100, 1000)
print(first.asString, line.recvFromAddress.id == client.localAddress.id, line.recv(100, 0).type)
print(client.send("pong".asMultibyte, 1000), line.recv().asString, first.asString)
line.send("back".asMultibyte)
print(client.recv(100, 1000).asString)
client.close()
print(line.recv(100, 1000))
)",
                  port),
              fill("1,undef,1\n"
                   "Socket,FAMILY,1\n"
                   "1,1\n"
                   "1\n"
                   "ping,1,undef\n"
                   "1,pong,ping\n"
                   "back\n"
                   "0\n"));
}

// The first send has no destination and prints 0. A size does not cut a datagram: recv(1, 1000)
// still answers all of "one", and the next recv answers "two". After connect, a UDP socket sends
// without a sendToAddress.
TEST_P(SocketScript, SendsAndReceivesDatagrams)
{
    const uint16_t port = support::freePort(GetParam().family);
    EXPECT_EQ(run("dim at = new SocketAddress(" + address() + R"()
dim receiver = new Socket("FAMILY")
receiver.open("udp")
dim sender = new Socket("FAMILY")
sender.open("udp")
print(receiver.bind(at), receiver.recv(100, 0).type, sender.send("lost".asMultibyte))
sender.sendToAddress = at
print(sender.send("one".asMultibyte), sender.send("two".asMultibyte, 1000))
dim one = receiver.recv(1, 1000)
dim from = receiver.recvFromAddress
dim two = receiver.recv()
print(one.asString, two.asString, from.ip, from.family)
receiver.sendToAddress = from
receiver.send("three".asMultibyte)
print(sender.recv(100, 1000).asString)
dim other = new Socket("FAMILY")
other.open("udp")
print(other.connect(at), other.send("four".asMultibyte), receiver.recv(100, 1000).asString)
)",
                  port),
              fill("1,undef,0\n"
                   "1,1\n"
                   "one,two,HOST,FAMILY\n"
                   "three\n"
                   "1,1,four\n"));
}

// The peer writes once, reads what the script answers and hangs up.
TEST_P(SocketScript, ConnectsToAPeerThatClosesAndOnlyThen)
{
    platform::Socket listener;
    Endpoint at = support::loopback(GetParam().family);
    // Listening starts before the peer's thread and the script do, so the script may connect
    // before the peer reaches accept. localAddress writes the listener's real port into at, from
    // which run() gets it.
    ASSERT_TRUE(listener.open(at.family, Protocol::tcp) && listener.bind(at) &&
                listener.listen(1) && listener.localAddress(at));
    std::string heard;
    std::thread peer([&] {
        platform::Socket line;
        Endpoint from;
        if (!listener.accept(line, from))
            return;
        line.sendAll(support::asBytes("hello"));
        std::array<uint8_t, 64> bytes{};
        const platform::IoResult received = line.receive(bytes);
        heard.assign(bytes.begin(), bytes.begin() + received.count);
    });
    const std::string printed = run("dim at = new SocketAddress(" + address() + R"()
dim s = new Socket("FAMILY")
s.open("tcp")
print(s.connect(at), s.recv(100, 2000).asString)
s.send("world".asMultibyte)
print(s.recv(100, 2000))
)",
                                    at.port);
    // Wakes the peer if the script never came.
    listener.shutdown();
    // The peer's thread writes heard, so it may be read only after this join.
    peer.join();
    EXPECT_EQ(printed, "1,hello\n0\n");
    EXPECT_EQ(heard, "world");
}

// The peer reads nothing, so the connection fills up and a send with a time limit gives up.
TEST_P(SocketScript, GivesUpASendThatFindsNoRoom)
{
    const uint16_t port = support::freePort(GetParam().family);
    // The loop offers up to 64 times 1 MiB and ends at the first send that does not succeed. That
    // must be a time-out, which is undef, and not a failure, which is false. What was sent before
    // stays readable at the other end.
    EXPECT_EQ(run("dim at = new SocketAddress(" + address() + R"()
dim server = new Socket("FAMILY")
server.open("tcp")
dim client = new Socket("FAMILY")
client.open("tcp")
server.bind(at)
server.accept(0)
client.connect(at)
dim line = server.accept(1000)
dim bytes as buffer
bytes.size = 1048576
dim outcome = true
for (i = 0, i < 64 && outcome, i++) outcome = client.send(bytes, 100)
print(outcome.type, line.recv(10, 1000).size > 0)
)",
                  port),
              "undef,1\n");
}

// A refusal must not read as a connection, however the attempt waits.
TEST_P(SocketScript, TakesARefusedConnectionForAFailure)
{
    const uint16_t port = support::freePort(GetParam().family);
    // Nothing listens on the free port. Both connects, with a limit and without, must print 0, and
    // the remote address between them must still be the empty one, which reads the same for both
    // families.
    EXPECT_EQ(run("dim at = new SocketAddress(" + address() + R"()
dim s = new Socket("FAMILY")
s.open("tcp")
print(s.connect(at, 1000), s.remoteAddress.id, s.connect(at))
)",
                  port),
              "0,0.0.0.0_0,0\n");
}

// Calls that have nothing to wait for answer at once, before they give the lock up: nothing
// would ever end the wait.
struct tAtOnce {
    const char* name;
    const char* call;
    int32_t answer;

    // GoogleTest finds this by argument-dependent lookup and shows the name instead of the raw
    // bytes.
    friend void PrintTo(const tAtOnce& entry, std::ostream* out) { *out << entry.name; }
};

class SocketAtOnce : public testing::TestWithParam<tAtOnce> {};

TEST_P(SocketAtOnce, AnswersWithoutWaiting)
{
    // Time enough for a call that answers at once, even under a sanitizer.
    constexpr uint32_t boundMs = 3000;
    const uint16_t port = support::freePort();
    support::ScriptHost host;
    ASSERT_TRUE(host.compile("import sys.Socket\nimport sys.SocketAddress\n"
                             "dim at = new SocketAddress(\"127.0.0.1\", " +
                             std::to_string(port) +
                             ")\n"
                             "dim u = new Socket\n"
                             "u.open(\"udp\")\n"
                             "dim t = new Socket\n"
                             "t.open(\"tcp\")\n"
                             "dim l = new Socket\n"
                             "l.open(\"tcp\")\n"
                             "l.bind(at)\n"
                             "l.accept(0)\n"
                             "function probe() { return " +
                             GetParam().call +
                             " }\n"
                             "function shut() {\n"
                             "  u.close()\n"
                             "  t.close()\n"
                             "  l.close()\n"
                             "}\n") &&
                host.run())
        << host.error().code;
    // Anything but a bool becomes -1, so an undef, the sign of a time-out, cannot pass for the
    // expected 0.
    const auto callOf = [&](const char16_t* name) {
        tContent result{};
        KVL_CallFunction(KVL_ContextObject(host.handle()), name, nullptr, &result);
        const int32_t answer = result.tag == kvlBool ? result.data.boolean : -1;
        KVL_ReleaseContent(&result);
        return answer;
    };
    // callOf gives 0, 1 or -1 here, so -2 means that probe() has not returned yet.
    std::atomic<int32_t> answer = -2;
    std::thread caller([&] { answer = callOf(u"probe"); });
    const bool answered = support::waitUntil([&] { return answer != -2; }, boundMs);
    // A call that waits has given the lock up, so a close from here reaches its socket and ends it.
    if (!answered)
        callOf(u"shut");
    // Needed on every path, as destroying a joinable std::thread ends the program. After a shut,
    // answer may well be 0, but answered is still false and fails the test.
    caller.join();
    EXPECT_TRUE(answered) << "it waited";
    EXPECT_EQ(answer, GetParam().answer);
}

// No call here has a time limit, and the answer 0 stands for false, a failure.
const tAtOnce atOnce[] = {
    {"RecvOnUdpWithoutAPort", "u.recv(10)", 0},
    {"RecvOnAListener", "l.recv(10)", 0},
    {"RecvOnTcpWithoutAConnection", "t.recv(10)", 0},
    {"SendOnTcpWithoutAConnection", "t.send(\"x\".asMultibyte)", 0},
    {"AcceptOnUdp", "u.accept()", 0},
    {"AcceptOnTcpWithoutAPort", "t.accept()", 0},
};

// The name ends the test's name, as in Socket/SocketAtOnce.AnswersWithoutWaiting/AcceptOnUdp, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Socket, SocketAtOnce, testing::ValuesIn(atOnce),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Loopback, SocketScript, testing::ValuesIn(loopbacks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

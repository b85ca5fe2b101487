/*
 * Runs the socket wrapper over the loopback address: connecting, accepting, waiting, sending,
 * duplicating and datagrams. The parameterized tests run once for IPv4 and once for IPv6, and the
 * plain ones at the end cover a matter of IPv6 alone and the length of a wait. A stream test
 * usually gets a connected pair from the fixture, sends on one end and compares what the other
 * receives as text. Statuses tell a timeout from a failure, and many of the checks rest on that
 * difference.
 */
#include "tests/platform/loopback_sockets.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::AddressFamily;
using platform::IoStatus;
using platform::Protocol;
using platform::Socket;
using support::asBytes;
using support::loopback;

// In microseconds, the unit of `wait`. It serves both as a wait that is expected to run out and as
// the head start given to a waiting thread.
constexpr int64_t shortWaitUs = 50'000;

// Folds the outcome of a single receive into one string that a test can compare: the bytes, "" for
// a stream that the peer has ended, or the status number in angle brackets. A non-blocking socket
// with nothing to read gives "<2>". One call may return less than was sent, so larger transfers
// have to loop.
std::string receiveText(Socket& socket, size_t room = 64)
{
    std::string bytes(room, '\0');
    const auto result = socket.receive({reinterpret_cast<uint8_t*>(bytes.data()), room});
    bytes.resize(result.done() ? result.count : 0);
    return result.done() ? bytes : "<" + std::to_string(int(result.status)) + ">";
}

class SocketTest : public testing::TestWithParam<AddressFamily> {
protected:
    AddressFamily family = GetParam();

    // A listening socket on an ephemeral port of the loopback address.
    platform::Endpoint listen(Socket& listener) const
    {
        // `local` goes in as the address to bind and comes back from localAddress with the port
        // that the system chose, which clients need.
        platform::Endpoint local = loopback(family);
        EXPECT_TRUE(listener.open(family, Protocol::tcp));
        EXPECT_TRUE(listener.bind(local));
        EXPECT_TRUE(listener.listen(Socket::largestBacklog));
        EXPECT_TRUE(listener.localAddress(local));
        EXPECT_NE(local.port, 0);
        return local;
    }

    // Both ends of a fresh connection; the accepted one comes second.
    std::pair<Socket, Socket> connection() const
    {
        Socket listener, client, server;
        const platform::Endpoint address = listen(listener);
        EXPECT_TRUE(client.open(family, Protocol::tcp));
        // This blocking connect can precede the accept on the same thread, because the system
        // completes the handshake for a listening socket and queues the connection. The listener
        // closes on return, but the accepted socket does not depend on it.
        EXPECT_TRUE(client.connect(address));
        platform::Endpoint peer;
        EXPECT_TRUE(listener.accept(server, peer));
        return {std::move(client), std::move(server)};
    }

    Socket datagramSocket(platform::Endpoint& local) const
    {
        return support::datagramSocket(family, local);
    }
};

TEST_P(SocketTest, AcceptTellsThePeerInFull)
{
    Socket listener, client, server;
    const platform::Endpoint address = listen(listener);
    ASSERT_TRUE(client.open(family, Protocol::tcp));
    EXPECT_EQ(client.connect(address, 10'000), IoStatus::done);

    platform::Endpoint peer, clientAddress;
    // The socket handed to accept is open already, and of the wrong protocol. The exchange below
    // works only if accept puts the new connection in its place.
    server.open(family, Protocol::udp);
    ASSERT_TRUE(listener.accept(server, peer));
    ASSERT_TRUE(client.localAddress(clientAddress));
    // An IPv6 peer does not fit the record of an IPv4 one.
    EXPECT_EQ(peer, clientAddress);
    EXPECT_EQ(peer.family, family);
    EXPECT_EQ(peer.host, loopback(family).host);

    EXPECT_EQ(client.sendAll(asBytes("hello")), IoStatus::done);
    EXPECT_EQ(receiveText(server), "hello");
    client.close();
    // The close arrives as a successful receive of no bytes, not as an error status.
    EXPECT_EQ(receiveText(server), "");
}

TEST_P(SocketTest, RefusalsAndMisuseFail)
{
    Socket unbound;
    ASSERT_TRUE(unbound.open(family, Protocol::tcp));
    // Linux by itself would give an unbound socket an ephemeral port here, while Windows reports
    // an error. The test wants failure on both.
    EXPECT_FALSE(unbound.listen(1));
    EXPECT_NE(unbound.lastError(), 0);

    // A port that was free a moment ago refuses, and does not merely time out.
    platform::Endpoint address;
    {
        Socket listener;
        address = listen(listener);
    }
    Socket client;
    ASSERT_TRUE(client.open(family, Protocol::tcp));
    EXPECT_EQ(client.connect(address, 10'000), IoStatus::failed);
    // Opened anew, because POSIX leaves the state of a socket unspecified after a failed connect.
    ASSERT_TRUE(client.open(family, Protocol::tcp));
    EXPECT_FALSE(client.connect(address));

    Socket closed;
    // A wait on a closed socket answers -1, which differs from the 0 of a wait that ran out.
    EXPECT_EQ(closed.wait(Socket::readable, 0), -1);
    EXPECT_EQ(closed.send(asBytes("x")).status, IoStatus::failed);
}

TEST_P(SocketTest, WaitsForConditionsAndShutdownWakesTheWaiter)
{
    auto [client, server] = connection();
    EXPECT_EQ(server.wait(Socket::readable, shortWaitUs), 0);
    // Nothing has been sent to this end, so of the two conditions only writable comes back.
    EXPECT_EQ(server.wait(Socket::readable | Socket::writable, -1), Socket::writable);

    // Woken, that is, and not left to time out. Windows answers a failure here, Linux readable.
    int woken = 0;
    // If shutdown went unnoticed, the wait would run its 30 seconds and leave 0 in `woken`. The
    // join comes before `woken` is read, so the two threads do not race for it.
    std::thread waiter([&] { woken = server.wait(Socket::readable, 30'000'000); });
    std::this_thread::sleep_for(std::chrono::microseconds(shortWaitUs));
    server.shutdown();
    waiter.join();
    EXPECT_NE(woken, 0);
    EXPECT_NE(woken, Socket::writable);
    std::array<uint8_t, 4> room{};
    EXPECT_EQ(server.receive(room).count, 0u);
}

TEST_P(SocketTest, ANonBlockingSocketTimesOutInsteadOfWaiting)
{
    auto [client, server] = connection();
    ASSERT_TRUE(server.setNonBlocking());
    EXPECT_EQ(receiveText(server), "<2>");

    // Fills the buffers of both ends, since nobody reads.
    ASSERT_TRUE(client.setNonBlocking());
    const std::string block = support::noise(65536);
    std::string sent;
    // A send may take only part of the block, so just the accepted bytes are added. If 40000 of
    // 65536 went through, the next send starts the block afresh and `sent` still mirrors the
    // stream. The loop ends when the buffers are full.
    for (IoStatus status = IoStatus::done; status == IoStatus::done;) {
        const auto result = client.send(asBytes(block));
        status = result.status;
        sent += block.substr(0, result.count);
        ASSERT_NE(status, IoStatus::failed);
    }
    EXPECT_FALSE(sent.empty());
    // Some bytes may still slip in before the time is up. They are not in `sent`, which is why the
    // comparison below covers only the first sent.size() bytes received.
    EXPECT_EQ(client.sendAll(asBytes(block), 10), IoStatus::timedOut);

    // All that was sent arrives, in order.
    ASSERT_TRUE(server.setBlocking());
    // The server blocks again, so the loop waits for data instead of spinning. A failed receive
    // would add its bracketed status and spoil the comparison.
    std::string received;
    while (received.size() < sent.size())
        received += receiveText(server, 65536);
    EXPECT_EQ(received.substr(0, sent.size()), sent);
}

// A caller that waits by itself accepts and connects on non-blocking sockets in steps that never
// block, and each step tells "not yet" from a failure.
TEST_P(SocketTest, AcceptsAndConnectsInStepsWithoutBlocking)
{
    Socket listener, client, server;
    const platform::Endpoint address = listen(listener);
    ASSERT_TRUE(listener.setNonBlocking());
    platform::Endpoint peer;
    EXPECT_EQ(listener.tryAccept(server, peer), IoStatus::timedOut);

    ASSERT_TRUE(client.open(family, Protocol::tcp) && client.setNonBlocking());
    // Loopback may connect at once or leave the attempt under way. Both are right, and only the
    // second needs finishing.
    const IoStatus started = client.startConnecting(address);
    ASSERT_NE(started, IoStatus::failed);
    if (started == IoStatus::timedOut) {
        EXPECT_EQ(client.finishConnecting(address, 10'000), IoStatus::done);
    }
    // The client's side can be done before the listener has the connection ready, so wait for it
    // before the accept that must succeed.
    ASSERT_GT(listener.wait(Socket::readable, 10'000'000), 0);
    EXPECT_EQ(listener.tryAccept(server, peer), IoStatus::done);
    // The connection keeps the listener's mode, and the connect left the client's as it was.
    EXPECT_EQ(receiveText(server), "<2>");
    EXPECT_EQ(receiveText(client), "<2>");
    EXPECT_EQ(client.connect(address, 10'000), IoStatus::failed) << "connected already";

    // With the listener gone its port refuses, and the refusal may show at the start or only on
    // finishing.
    listener.close();
    Socket refused;
    ASSERT_TRUE(refused.open(family, Protocol::tcp) && refused.setNonBlocking());
    const IoStatus attempt = refused.startConnecting(address);
    EXPECT_NE(attempt, IoStatus::done);
    if (attempt == IoStatus::timedOut) {
        EXPECT_EQ(refused.finishConnecting(address, 10'000), IoStatus::failed);
    }
    EXPECT_EQ(listener.tryAccept(server, peer), IoStatus::failed);
}

TEST_P(SocketTest, SendingToAVanishedPeerFailsWithoutASignal)
{
    auto [client, server] = connection();
    server.close();
    // The first send may still be taken; the reset that it brings fails a later one.
    IoStatus status = IoStatus::done;
    // The pause gives the peer's reset time to arrive between sends. On POSIX systems a write to
    // such a connection raises SIGPIPE by default, which would end the whole test program.
    for (int attempt = 0; attempt < 100 && status == IoStatus::done; ++attempt) {
        status = client.sendAll(asBytes("anyone?"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(status, IoStatus::failed);
    EXPECT_NE(client.lastError(), 0);
}

TEST_P(SocketTest, ADuplicateOutlivesTheOriginal)
{
    auto [client, server] = connection();
    Socket copy = client.duplicate();
    ASSERT_TRUE(copy.isOpen());
    EXPECT_TRUE(copy.isOwned());
    EXPECT_NE(copy.native(), client.native());
    // The connection lasts as long as one descriptor refers to it, so closing the original must
    // not reach the peer as an end of stream.
    client.close();
    EXPECT_EQ(copy.sendAll(asBytes("still")), IoStatus::done);
    EXPECT_EQ(receiveText(server), "still");

    // A borrowed socket stays open for its owner.
    {
        // Its destructor runs at the end of this block. Had it closed the descriptor, the server
        // could not receive "open" below.
        Socket borrowed(server.native(), platform::Ownership::borrowed);
    }
    EXPECT_EQ(copy.sendAll(asBytes("open")), IoStatus::done);
    EXPECT_EQ(receiveText(server), "open");

    EXPECT_FALSE(Socket().duplicate().isOpen());
}

TEST_P(SocketTest, DatagramsCarryTheirSender)
{
    platform::Endpoint firstAddress, secondAddress, sender;
    Socket first = datagramSocket(firstAddress);
    Socket second = datagramSocket(secondAddress);

    EXPECT_EQ(first.sendTo(asBytes("ping"), secondAddress), IoStatus::done);
    EXPECT_EQ(first.sendTo(asBytes("too long"), secondAddress), IoStatus::done);
    EXPECT_EQ(first.sendTo(asBytes("pong"), secondAddress), IoStatus::done);

    // Four bytes hold "ping" and "pong" but not the eight of "too long".
    std::array<uint8_t, 4> room{};
    auto result = second.receiveFrom(room, sender);
    EXPECT_TRUE(result.done());
    EXPECT_EQ(support::asText(std::span(room).first(result.count)), "ping");
    EXPECT_EQ(sender, firstAddress);

    // What does not fit is gone, but the next datagram is whole.
    sender = {};
    // The sender is reported even for a datagram that was cut off. It was cleared just before, so
    // the address left by "ping" cannot pass for it.
    EXPECT_EQ(second.receiveFrom(room, sender).status, IoStatus::failed);
    EXPECT_EQ(sender, firstAddress);
    result = second.receiveFrom(room, sender);
    EXPECT_EQ(support::asText(std::span(room).first(result.count)), "pong");

    ASSERT_TRUE(second.setNonBlocking());
    EXPECT_EQ(second.receiveFrom(room, sender).status, IoStatus::timedOut);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, SocketTest,
                         testing::Values(AddressFamily::ipv4, AddressFamily::ipv6),
                         [](const auto& info) {
                             // GoogleTest appends this to the test's name, as in
                             // BothFamilies/SocketTest.DatagramsCarryTheirSender/IPv6, and accepts
                             // only letters, digits and underscores.
                             return info.param == AddressFamily::ipv6 ? "IPv6" : "IPv4";
                         });

TEST(Socket, AnIpv6SocketCarriesIpv6Only)
{
    Socket listener;
    platform::Endpoint address{.family = AddressFamily::ipv6};
    ASSERT_TRUE(listener.open(AddressFamily::ipv6, Protocol::tcp));
    ASSERT_TRUE(listener.bind(address));
    ASSERT_TRUE(listener.listen(1));
    ASSERT_TRUE(listener.localAddress(address));

    Socket client;
    ASSERT_TRUE(client.open(AddressFamily::ipv4, Protocol::tcp));
    // A dual-stack listener, the usual default on Linux, would take this client on the same port
    // as an IPv4-mapped peer.
    EXPECT_EQ(client.connect(loopback(AddressFamily::ipv4, address.port), 10'000),
              IoStatus::failed);
}

TEST(Socket, AWaitOfMoreThanASecondLastsItsWholeTime)
{
    // Split into seconds and microseconds this is 1 and 300'000. With the second part lost the
    // wait would last 1.0 s, well under the 1.2 s demanded.
    constexpr int64_t longWaitUs = 1'300'000;
    // Clocks may round; losing the part beyond the whole second would lose far more.
    constexpr auto leastWait = std::chrono::microseconds(longWaitUs - 100'000);
    platform::Endpoint local;
    Socket idle = support::datagramSocket(AddressFamily::ipv4, local);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(idle.wait(Socket::readable, longWaitUs), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, leastWait);
}

} // namespace

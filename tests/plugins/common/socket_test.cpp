/*
 * Runs TCP accept and UDP exchange over real loopback sockets. Each test binds without naming a
 * port, asks localAddress for the result and hands that address to the other side. Waits for
 * arriving data go through select with a time limit, so a lost packet fails the test instead of
 * hanging it.
 */
#include "plugins/common/socket.h"

#include "engine/core/encoding.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace plugin {
namespace {

constexpr int64_t patience = support::patienceMs * int64_t{1000};
constexpr platform::Endpoint anyLoopbackPort = {.host = {127, 0, 0, 1}};

TEST(Socket, AcceptsAClientInItsOwnBlockingMode)
{
    TSocket listener, server;
    platform::Endpoint address, peer;
    ASSERT_TRUE(listener.listen(anyLoopbackPort) && listener.setNonBlocking() &&
                listener.localAddress(address));
    EXPECT_EQ(listener.select(TSocket::readable, 0), 0);
    EXPECT_FALSE(listener.accept(server, peer));
    EXPECT_NE(listener.lastError(), 0);

    TSocketHandle client;
    ASSERT_TRUE(client.createTcp(address.family) && client.connect(address));
    ASSERT_EQ(listener.select(TSocket::readable, patience), TSocket::readable);
    ASSERT_TRUE(listener.accept(server, peer));
    EXPECT_EQ(peer.host, address.host);

    uint8_t bytes[4];
    // The listener is non-blocking, yet the accepted socket waits and times out, as the client has
    // sent nothing.
    EXPECT_EQ(server.recv(bytes).status, platform::IoStatus::timedOut);
    EXPECT_EQ(server.select(TSocket::readable | TSocket::writable, patience), TSocket::writable);
    server.close();
    // Closing twice must do no harm.
    server.close();
    EXPECT_FALSE(server.send(bytes).done());
}

TEST(Socket, ExchangesDatagrams)
{
    TSocket first, second;
    platform::Endpoint firstAddress, secondAddress, sender;
    ASSERT_TRUE(first.bindUdp(anyLoopbackPort) && first.localAddress(firstAddress));
    ASSERT_TRUE(second.bindUdp(anyLoopbackPort) && second.localAddress(secondAddress));

    uint8_t bytes[16];
    EXPECT_TRUE(first.sendTo(asBytes("hello"), secondAddress));
    ASSERT_EQ(second.select(TSocket::readable, patience), TSocket::readable);
    // The braces pass just a pointer to bytes, so asText sees what recvFrom has filled in by then.
    EXPECT_EQ(asText({bytes, second.recvFrom(bytes, sender).count}), "hello");
    EXPECT_EQ(sender, firstAddress);
}

} // namespace
} // namespace plugin

#include "engine/core/io/socket_handle.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

using platform::AddressFamily;
using platform::IoStatus;

std::string receiveText(platform::Socket& socket)
{
    std::array<uint8_t, 64> room{};
    const auto result = socket.receive(room);
    return result.done() ? support::asText(std::span(room).first(result.count)) : "<failed>";
}

// Both ends of a connection over the loopback address of the family.
struct TConnection {
    explicit TConnection(AddressFamily family)
    {
        tSocketAddressInet address;
        EXPECT_TRUE(address.fromString(family == AddressFamily::ipv6 ? "::1" : "127.0.0.1", 0));
        EXPECT_TRUE(listener.listen(address));
        EXPECT_TRUE(listener.localAddress(address));
        EXPECT_TRUE(client.createTcp(family));
        EXPECT_TRUE(client.connect(address));
        EXPECT_TRUE(listener.accept(server, peer));
    }

    TSocketHandle listener, client, server;
    tSocketAddressInet peer;
};

TEST(SocketHandle, TheCopyOfAnOwnerOwnsADuplicate)
{
    TConnection connection(AddressFamily::ipv4);
    TSocketHandle copy = connection.client;
    EXPECT_TRUE(copy.isOwned());
    EXPECT_NE(copy.native(), connection.client.native());
    TSocketHandle assigned;
    assigned = copy;
    EXPECT_NE(assigned.native(), copy.native());

    copy.close();
    connection.client.close();
    EXPECT_EQ(assigned.sendAll(support::asBytes("alive")), IoStatus::done);
    EXPECT_EQ(receiveText(connection.server), "alive");

    // Self-assignment leaves the socket open.
    const platform::NativeSocket native = assigned.native();
    TSocketHandle& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.native(), native);
    EXPECT_EQ(assigned.sendAll(support::asBytes("still")), IoStatus::done);
    EXPECT_EQ(receiveText(connection.server), "still");
}

TEST(SocketHandle, ListensAgainWhereAClosedConnectionLingers)
{
    tSocketAddressInet address;
    {
        TConnection connection(AddressFamily::ipv4);
        ASSERT_TRUE(connection.listener.localAddress(address));
        // The side that closes first keeps the remains of the connection for a while.
        connection.server.close();
    }
    TSocketHandle listener;
    EXPECT_TRUE(listener.listen(address));
}

TEST(SocketHandle, TheCopyOfABorrowerBorrows)
{
    TConnection connection(AddressFamily::ipv4);
    {
        const TSocketHandle borrowed(connection.server.native(), platform::Ownership::borrowed);
        const TSocketHandle copy = borrowed;
        EXPECT_FALSE(copy.isOwned());
        EXPECT_EQ(copy.native(), connection.server.native());
    }
    EXPECT_EQ(connection.client.sendAll(support::asBytes("open")), IoStatus::done);
    EXPECT_EQ(receiveText(connection.server), "open");
    EXPECT_FALSE(TSocketHandle(TSocketHandle()).isOpen());
}

TEST(SocketHandle, AcceptsAnIpv6PeerInFull)
{
    TConnection connection(AddressFamily::ipv6);
    tSocketAddressInet own;
    ASSERT_TRUE(connection.client.localAddress(own));
    EXPECT_EQ(connection.peer.family, AddressFamily::ipv6);
    EXPECT_EQ(connection.peer, own);
    EXPECT_EQ(connection.peer.toString(), "::1");
}

TEST(SocketAddress, ReadsTheTextsOfItsFamily)
{
    tSocketAddressV4 v4;
    EXPECT_TRUE(v4.fromString("10.0.0.1", 80));
    EXPECT_FALSE(v4.fromString("::1", 81));
    // The port is taken even from a refused text, but keepPort keeps it.
    EXPECT_EQ(v4.port, 81);
    EXPECT_TRUE(v4.fromString("10.0.0.2"));
    EXPECT_EQ(v4.port, 81);
    EXPECT_EQ(v4.toString(), "10.0.0.2");
    EXPECT_TRUE(v4.isValid());
    EXPECT_FALSE(v4.isMulticast());
    EXPECT_TRUE(v4.fromString("224.0.0.1"));
    EXPECT_TRUE(v4.isMulticast());
    for (const auto& [text, multicast] :
         {std::pair("239.255.255.250", true), std::pair("240.0.0.1", false)}) {
        ASSERT_TRUE(v4.fromString(text)) << text;
        EXPECT_EQ(v4.isMulticast(), multicast) << text;
    }
    v4.clear();
    EXPECT_EQ(v4.toString(), "0.0.0.0");
    EXPECT_FALSE(v4.isValid());

    tSocketAddressV6 v6;
    EXPECT_FALSE(v6.fromString("10.0.0.1"));
    EXPECT_TRUE(v6.fromString("ff02::1", 5));
    EXPECT_TRUE(v6.isMulticast());
    v6.clear();
    EXPECT_EQ(v6.family, AddressFamily::ipv6);
    EXPECT_EQ(v6.toString(), "::");
}

TEST(SocketAddress, EitherFamilyChangesNothingOnARefusal)
{
    tSocketAddressInet address;
    EXPECT_TRUE(address.fromString("::1", 7));
    EXPECT_EQ(address.family, AddressFamily::ipv6);
    EXPECT_FALSE(address.fromString("not a host", 9));
    EXPECT_EQ(address.port, 7);
    EXPECT_EQ(address.toString(), "::1");
    EXPECT_TRUE(address.fromString("127.0.0.1"));
    EXPECT_EQ(address.family, AddressFamily::ipv4);
    EXPECT_EQ(address.port, 0);

    const auto found = resolveHost("localhost", "7");
    ASSERT_FALSE(found.empty());
    EXPECT_LE(found.size(), 8u);
    EXPECT_EQ(found.front().port, 7);
}

} // namespace

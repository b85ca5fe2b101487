#pragma once

#include "tests/support/loopback.h"

#include <gtest/gtest.h>

#include <vector>

namespace support {

// A UDP socket on an ephemeral port of the loopback address, and that address.
inline platform::Socket datagramSocket(platform::AddressFamily family, platform::Endpoint& local)
{
    platform::Socket socket;
    local = loopback(family);
    EXPECT_TRUE(socket.open(family, platform::Protocol::udp));
    EXPECT_TRUE(socket.bind(local));
    EXPECT_TRUE(socket.localAddress(local));
    return socket;
}

// Adds a socket of each kind that the platform makes: a listener, both ends of a connection, a
// datagram socket and a duplicate. A failure is fatal to the test.
inline void openEachKindOfSocket(std::vector<platform::Socket>& sockets)
{
    platform::Socket listener, client, accepted, datagram;
    platform::Endpoint address = loopback(platform::AddressFamily::ipv4), peer;
    ASSERT_TRUE(listener.open(address.family, platform::Protocol::tcp));
    ASSERT_TRUE(listener.bind(address) && listener.listen(1) && listener.localAddress(address));
    ASSERT_TRUE(client.open(address.family, platform::Protocol::tcp) && client.connect(address));
    ASSERT_TRUE(listener.accept(accepted, peer));
    ASSERT_TRUE(datagram.open(platform::AddressFamily::ipv6, platform::Protocol::udp));
    platform::Socket copy = accepted.duplicate();
    for (platform::Socket* socket : {&listener, &client, &accepted, &datagram, &copy})
        sockets.push_back(std::move(*socket));
}

} // namespace support

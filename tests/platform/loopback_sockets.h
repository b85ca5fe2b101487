#pragma once

#include "tests/support/loopback.h"

#include <gtest/gtest.h>

namespace support {

inline platform::Endpoint loopback(platform::AddressFamily family, uint16_t port = 0)
{
    if (family == platform::AddressFamily::ipv4)
        return loopback(port);
    platform::Endpoint address{.family = family, .port = port};
    address.host[15] = 1;
    return address;
}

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

} // namespace support

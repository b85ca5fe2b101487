/*
 * Makes loopback addresses for IPv4 and IPv6 and finds a free TCP port by binding to port 0 and
 * reading back the system's choice.
 */
#pragma once

#include "platform/socket.h"

#include <stdexcept>

namespace support {

inline platform::Endpoint loopback(uint16_t port)
{
    return {.port = port, .host = {127, 0, 0, 1}};
}

inline platform::Endpoint loopback(platform::AddressFamily family, uint16_t port = 0)
{
    if (family == platform::AddressFamily::ipv4)
        return loopback(port);
    platform::Endpoint address{.family = family, .port = port};
    // The IPv6 loopback address is all zeros but for a last byte of 1.
    address.host[15] = 1;
    return address;
}

// A TCP port of the loopback address that nobody had a moment ago.
inline uint16_t freePort(platform::AddressFamily family = platform::AddressFamily::ipv4)
{
    platform::Socket socket;
    platform::Endpoint address = loopback(family);
    if (!socket.open(address.family, platform::Protocol::tcp) || !socket.bind(address) ||
        !socket.localAddress(address))
        throw std::runtime_error("no free port");
    // The socket closes on return, so another process could still take the port.
    return address.port;
}

} // namespace support

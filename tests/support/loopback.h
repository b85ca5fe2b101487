#pragma once

#include "platform/socket.h"

#include <stdexcept>

namespace support {

inline platform::Endpoint loopback(uint16_t port)
{
    return {.port = port, .host = {127, 0, 0, 1}};
}

// A TCP port of the loopback address that nobody had a moment ago.
inline uint16_t freePort()
{
    platform::Socket socket;
    platform::Endpoint address = loopback(0);
    if (!socket.open(address.family, platform::Protocol::tcp) || !socket.bind(address) ||
        !socket.localAddress(address))
        throw std::runtime_error("no free port");
    return address.port;
}

} // namespace support

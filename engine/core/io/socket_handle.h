#pragma once

#include "engine/core/io/socket_address.h"
#include "platform/socket.h"

// A socket that can be copied. The copy of one that owns its socket owns a duplicate (or nothing,
// when the system refuses), so each can close without affecting the other.
class TSocketHandle : public platform::Socket {
public:
    using Socket::Socket;

    TSocketHandle() = default;
    TSocketHandle(const TSocketHandle& other);
    TSocketHandle(TSocketHandle&&) = default;
    TSocketHandle& operator=(const TSocketHandle& other);
    TSocketHandle& operator=(TSocketHandle&&) = default;

    bool createUdp(platform::AddressFamily family) { return open(family, platform::Protocol::udp); }
    bool createTcp(platform::AddressFamily family) { return open(family, platform::Protocol::tcp); }

    // Becomes a new TCP socket that listens on the address, even if that was in use a moment ago.
    bool listen(const platform::Endpoint& address, int backlog = 8);
    using Socket::listen;
};

inline bool initSockets()
{
    return platform::startSockets();
}

#pragma once

#include "platform/socket.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

// What differs between the systems' socket libraries, for endpoint.cpp and socket.cpp. Failures
// leave their reason in lastError().
namespace platform::sockets {

using Descriptor = decltype(::socket(0, 0, 0));

inline Descriptor raw(NativeSocket socket)
{
    return static_cast<Descriptor>(socket);
}

// An endpoint as the system writes it; a fresh one has room for either family.
struct Address {
    Address() = default;
    explicit Address(const Endpoint& endpoint);

    sockaddr* record() { return reinterpret_cast<sockaddr*>(&storage); }
    const sockaddr* record() const { return reinterpret_cast<const sockaddr*>(&storage); }
    // Nothing when it is of neither family.
    std::optional<Endpoint> endpoint() const;

    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
};

inline int familyCode(AddressFamily family)
{
    return family == AddressFamily::ipv6 ? AF_INET6 : AF_INET;
}

int lastError();
// Whether a call failed only because it would have had to wait.
bool wouldBlock(int error);
extern const int notBoundError;

NativeSocket create(AddressFamily family, Protocol protocol);
NativeSocket duplicate(NativeSocket socket);
NativeSocket accept(NativeSocket listener, Address& peer);
bool close(NativeSocket socket);
void shutdown(NativeSocket socket);

bool setBlocking(NativeSocket socket, bool blocking);
bool reportUnreachablePeers(NativeSocket socket);
// Whether a non-blocking connect that has turned writable succeeded.
bool confirmConnection(NativeSocket socket, const Address& peer);
// Sees to it that no later connect takes the outcome of an unfinished one for its own.
void abandonConnection(NativeSocket socket);
// As Socket::wait.
int wait(NativeSocket socket, int conditions, int64_t timeoutMicroseconds);

// These two answer the count of bytes or -1, and take no address on a connection. They wait as the
// socket's mode says, but for a send that is told to `suspendBlocking`.
ptrdiff_t send(NativeSocket socket, std::span<const uint8_t> bytes, const Address* peer,
               bool suspendBlocking);
ptrdiff_t receive(NativeSocket socket, std::span<uint8_t> into, Address* sender);

} // namespace platform::sockets

#include "platform/common/socket_api.h"

#include <algorithm>

namespace platform {

// Never cleaned up: that must not be done while a module unloads, and ends with the process anyway.
bool startSockets()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

namespace sockets {
namespace {

NativeSocket withoutInheritance(SOCKET socket)
{
    if (socket != INVALID_SOCKET)
        SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return static_cast<NativeSocket>(socket);
}

int lengthOf(std::span<const uint8_t> bytes)
{
    return static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
}

int pendingError(NativeSocket socket)
{
    int error = 0;
    int size = sizeof error;
    getsockopt(raw(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    return error;
}

} // namespace

const int notBoundError = WSAEINVAL;

int lastError()
{
    return WSAGetLastError();
}

bool wouldBlock(int error)
{
    return error == WSAEWOULDBLOCK;
}

NativeSocket create(AddressFamily family, Protocol protocol)
{
    const int type = protocol == Protocol::tcp ? SOCK_STREAM : SOCK_DGRAM;
    return withoutInheritance(::socket(familyCode(family), type, 0));
}

NativeSocket duplicate(NativeSocket socket)
{
    WSAPROTOCOL_INFOW info;
    if (WSADuplicateSocketW(raw(socket), GetCurrentProcessId(), &info) != 0)
        return noSocket;
    return withoutInheritance(WSASocketW(info.iAddressFamily, info.iSocketType, info.iProtocol,
                                         &info, 0, WSA_FLAG_OVERLAPPED));
}

NativeSocket accept(NativeSocket listener, Address& peer)
{
    return withoutInheritance(::accept(raw(listener), peer.record(), &peer.size));
}

bool close(NativeSocket socket)
{
    return closesocket(raw(socket)) == 0;
}

void shutdown(NativeSocket socket)
{
    ::shutdown(raw(socket), SD_BOTH);
    // That alone leaves a blocked call waiting for the peer.
    CancelIoEx(reinterpret_cast<HANDLE>(socket), nullptr);
}

bool setBlocking(NativeSocket socket, bool blocking)
{
    u_long nonBlocking = !blocking;
    return ioctlsocket(raw(socket), FIONBIO, &nonBlocking) == 0;
}

bool reportUnreachablePeers(NativeSocket)
{
    return true;
}

bool confirmConnection(NativeSocket socket, const Address&)
{
    const int error = pendingError(socket);
    Address peer;
    if (getpeername(raw(socket), peer.record(), &peer.size) == 0 && error == 0)
        return true;
    WSASetLastError(error != 0 ? error : WSAENOTCONN);
    return false;
}

// A further connect fails by itself while one is under way or has succeeded.
void abandonConnection(NativeSocket) {}

int wait(NativeSocket socket, int conditions, int64_t timeoutMicroseconds)
{
    // A failed connect is reported among the exceptions.
    const auto setFor = [&](int wanted) {
        return fd_set{conditions & wanted ? 1u : 0u, {raw(socket)}};
    };
    fd_set reads = setFor(Socket::readable);
    fd_set writes = setFor(Socket::writable);
    fd_set exceptions = setFor(Socket::writable | Socket::exceptional);
    timeval limit{static_cast<long>(timeoutMicroseconds / 1'000'000),
                  static_cast<long>(timeoutMicroseconds % 1'000'000)};
    const int count =
        select(0, &reads, &writes, &exceptions, timeoutMicroseconds < 0 ? nullptr : &limit);
    if (count <= 0)
        return count;

    const int ready = (reads.fd_count ? Socket::readable : 0) |
                      (writes.fd_count ? Socket::writable : 0) |
                      (exceptions.fd_count ? Socket::writable | Socket::exceptional : 0);
    return ready & conditions;
}

ptrdiff_t send(NativeSocket socket, std::span<const uint8_t> bytes, const Address* peer,
               bool suspendBlocking)
{
    if (suspendBlocking)
        setBlocking(socket, false);
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const int count =
        peer ? sendto(raw(socket), data, lengthOf(bytes), 0, peer->record(), peer->size)
             : ::send(raw(socket), data, lengthOf(bytes), 0);
    if (suspendBlocking) {
        const int error = WSAGetLastError();
        setBlocking(socket, true);
        WSASetLastError(error);
    }
    return count;
}

ptrdiff_t receive(NativeSocket socket, std::span<uint8_t> into, Address* sender)
{
    auto* data = reinterpret_cast<char*>(into.data());
    return sender ? recvfrom(raw(socket), data, lengthOf(into), 0, sender->record(), &sender->size)
                  : recv(raw(socket), data, lengthOf(into), 0);
}

} // namespace sockets
} // namespace platform

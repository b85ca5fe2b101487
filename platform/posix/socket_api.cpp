#include "platform/common/socket_api.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

bool startSockets()
{
    return true;
}

namespace sockets {
namespace {

bool enable(NativeSocket socket, int level, int name)
{
    const int on = 1;
    return setsockopt(raw(socket), level, name, &on, sizeof on) == 0;
}

// Takes the oldest report of a bounced datagram, if there is one, and tells where that was going.
bool takeBounce(NativeSocket socket, Address& peer)
{
    const int error = errno;
    msghdr report{};
    report.msg_name = peer.record();
    report.msg_namelen = sizeof peer.storage;
    const bool found = recvmsg(raw(socket), &report, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0;
    errno = found ? ECONNREFUSED : error;
    return found;
}

} // namespace

const int notBoundError = EINVAL;

int lastError()
{
    return errno;
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EINPROGRESS;
}

NativeSocket create(AddressFamily family, Protocol protocol)
{
    const int type = protocol == Protocol::tcp ? SOCK_STREAM : SOCK_DGRAM;
    const int socket = ::socket(familyCode(family), type | SOCK_CLOEXEC, 0);
    // As on Windows, the remains of closed connections shall not keep a port from being bound.
    if (socket >= 0 && protocol == Protocol::tcp)
        enable(socket, SOL_SOCKET, SO_REUSEADDR);
    return socket;
}

NativeSocket duplicate(NativeSocket socket)
{
    return fcntl(raw(socket), F_DUPFD_CLOEXEC, 0);
}

NativeSocket accept(NativeSocket listener, Address& peer)
{
    return uninterrupted(
        [&] { return accept4(raw(listener), peer.record(), &peer.size, SOCK_CLOEXEC); });
}

bool close(NativeSocket socket)
{
    return ::close(raw(socket)) == 0;
}

void shutdown(NativeSocket socket)
{
    ::shutdown(raw(socket), SHUT_RDWR);
}

bool setBlocking(NativeSocket socket, bool blocking)
{
    int nonBlocking = !blocking;
    return ioctl(raw(socket), FIONBIO, &nonBlocking) == 0;
}

bool reportUnreachablePeers(NativeSocket socket)
{
    return enable(socket, IPPROTO_IPV6, IPV6_RECVERR) || enable(socket, IPPROTO_IP, IP_RECVERR);
}

bool confirmConnection(NativeSocket socket, const Address& peer)
{
    // Until it is asked to connect once more, the socket counts as still connecting, and would
    // answer the next attempt with the outcome of this one.
    return connect(raw(socket), peer.record(), peer.size) == 0 || errno == EISCONN;
}

void abandonConnection(NativeSocket socket)
{
    const Address unspecified;
    connect(raw(socket), unspecified.record(), unspecified.size);
}

int wait(NativeSocket socket, int conditions, int64_t timeoutMicroseconds)
{
    if (socket == noSocket) {
        errno = EBADF;
        return -1;
    }
    const int wanted = (conditions & Socket::readable ? POLLIN : 0) |
                       (conditions & Socket::writable ? POLLOUT : 0) |
                       (conditions & Socket::exceptional ? POLLPRI : 0);
    const int events = pollDescriptor(raw(socket), wanted, timeoutMicroseconds);
    if (events <= 0)
        return events;

    const int broken = POLLERR | POLLHUP;
    const int ready = (events & (POLLIN | broken) ? Socket::readable : 0) |
                      (events & (POLLOUT | broken) ? Socket::writable : 0) |
                      (events & POLLPRI ? Socket::exceptional : 0);
    return ready & conditions ? ready & conditions : Socket::exceptional;
}

ptrdiff_t send(NativeSocket socket, std::span<const uint8_t> bytes, const Address* peer,
               bool suspendBlocking)
{
    const auto attempt = [&] {
        return sendto(raw(socket), bytes.data(), bytes.size(),
                      MSG_NOSIGNAL | (suspendBlocking ? MSG_DONTWAIT : 0),
                      peer ? peer->record() : nullptr, peer ? peer->size : 0);
    };
    const ssize_t count = uninterrupted(attempt);
    // The bounce of an earlier datagram makes one send fail, whoever that is for.
    const bool bounced = errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH;
    return count < 0 && peer && bounced ? uninterrupted(attempt) : count;
}

ptrdiff_t receive(NativeSocket socket, std::span<uint8_t> into, Address* sender)
{
    if (!sender)
        return uninterrupted([&] { return recv(raw(socket), into.data(), into.size(), 0); });

    if (takeBounce(socket, *sender))
        return -1;
    const ssize_t count = uninterrupted([&] {
        return recvfrom(raw(socket), into.data(), into.size(), MSG_TRUNC, sender->record(),
                        &sender->size);
    });
    if (count < 0) {
        takeBounce(socket, *sender);
    } else if (static_cast<size_t>(count) > into.size()) {
        errno = EMSGSIZE;
        return -1;
    }
    return count;
}

} // namespace sockets
} // namespace platform

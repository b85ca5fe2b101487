#include "platform/socket.h"

#include "platform/common/socket_api.h"

#include <utility>

namespace platform {

using sockets::Address;
using sockets::raw;

Socket::Socket(Socket&& other) noexcept
{
    *this = std::move(other);
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        close();
        socket = std::exchange(other.socket, noSocket);
        ownership = other.ownership;
        blocking = other.blocking;
        error = other.lastError();
    }
    return *this;
}

bool Socket::open(AddressFamily family, Protocol protocol)
{
    close();
    socket = startSockets() ? sockets::create(family, protocol) : noSocket;
    ownership = Ownership::owned;
    blocking = true;
    if (!check(isOpen()))
        return false;
    if (family == AddressFamily::ipv6)
        setOption(IPPROTO_IPV6, IPV6_V6ONLY);
    return true;
}

void Socket::close()
{
    if (isOpen() && isOwned())
        check(sockets::close(socket));
    socket = noSocket;
}

void Socket::shutdown()
{
    if (isOpen())
        sockets::shutdown(socket);
}

Socket Socket::duplicate() const
{
    Socket copy(sockets::duplicate(socket), Ownership::owned);
    copy.blocking = blocking;
    copy.check(copy.isOpen());
    return copy;
}

bool Socket::setReuseAddress()
{
    return setOption(SOL_SOCKET, SO_REUSEADDR);
}

bool Socket::setNoDelay()
{
    return setOption(IPPROTO_TCP, TCP_NODELAY);
}

bool Socket::reportUnreachablePeers()
{
    return check(sockets::reportUnreachablePeers(socket));
}

bool Socket::bind(const Endpoint& local)
{
    const Address address(local);
    return check(::bind(raw(socket), address.record(), address.size) == 0);
}

bool Socket::listen(int backlog)
{
    // Linux would pick a port by itself.
    if (Endpoint local; localAddress(local) && local.port == 0) {
        error = sockets::notBoundError;
        return false;
    }
    return check(::listen(raw(socket), backlog) == 0);
}

bool Socket::accept(Socket& into, Endpoint& peer)
{
    return tryAccept(into, peer) == IoStatus::done;
}

IoStatus Socket::tryAccept(Socket& into, Endpoint& peer)
{
    into.close();
    Address address;
    Socket connection(sockets::accept(socket, address), Ownership::owned);
    if (!check(connection.isOpen()))
        return sockets::wouldBlock(sockets::lastError()) ? IoStatus::timedOut : IoStatus::failed;
    connection.setMode(blocking);
    into = std::move(connection);
    peer = address.endpoint().value_or(Endpoint());
    return IoStatus::done;
}

bool Socket::connect(const Endpoint& peer)
{
    if (blocking)
        return connect(peer, waitForever) == IoStatus::done;
    const Address address(peer);
    return check(::connect(raw(socket), address.record(), address.size) == 0);
}

IoStatus Socket::connect(const Endpoint& peer, uint32_t timeoutMs)
{
    const bool wasBlocking = blocking;
    if (wasBlocking && !setNonBlocking())
        return IoStatus::failed;
    IoStatus status = startConnecting(peer);
    if (status == IoStatus::timedOut)
        status = finishConnecting(peer, timeoutMs);
    if (wasBlocking)
        setMode(true);
    return status;
}

IoStatus Socket::startConnecting(const Endpoint& peer)
{
    const Address address(peer);
    if (check(::connect(raw(socket), address.record(), address.size) == 0))
        return IoStatus::done;
    // What another thread's failure leaves in `error` is not this call's reason.
    return sockets::wouldBlock(sockets::lastError()) ? IoStatus::timedOut : IoStatus::failed;
}

IoStatus Socket::finishConnecting(const Endpoint& peer, uint32_t timeoutMs)
{
    const int ready = wait(writable, toMicroseconds(timeoutMs));
    if (ready <= 0) {
        sockets::abandonConnection(socket);
        return ready == 0 ? IoStatus::timedOut : IoStatus::failed;
    }
    return check(sockets::confirmConnection(socket, Address(peer))) ? IoStatus::done
                                                                    : IoStatus::failed;
}

bool Socket::localAddress(Endpoint& local)
{
    Address address;
    if (!check(getsockname(raw(socket), address.record(), &address.size) == 0))
        return false;
    local = address.endpoint().value_or(Endpoint());
    return true;
}

int Socket::wait(int conditions, int64_t timeoutMicroseconds)
{
    const int ready = sockets::wait(socket, conditions, timeoutMicroseconds);
    check(ready >= 0);
    return ready;
}

IoResult Socket::send(std::span<const uint8_t> bytes)
{
    return sendWhenReady(bytes, nullptr, patience());
}

IoResult Socket::receive(std::span<uint8_t> into)
{
    return transfer(readable, patience(), [&] { return sockets::receive(socket, into, nullptr); });
}

IoResult Socket::receiveFrom(std::span<uint8_t> into, Endpoint& sender)
{
    Address address;
    const IoResult result = transfer(readable, patience(), [&] {
        address = {};
        return sockets::receive(socket, into, &address);
    });
    sender = address.endpoint().value_or(Endpoint());
    return result;
}

IoStatus Socket::sendAll(std::span<const uint8_t> bytes, uint32_t timeoutMs)
{
    while (!bytes.empty()) {
        const IoResult sent = sendWhenReady(bytes, nullptr, timeoutMs);
        if (!sent.done())
            return sent.status;
        if (sent.count == 0)
            return IoStatus::failed;
        bytes = bytes.subspan(sent.count);
    }
    return IoStatus::done;
}

IoStatus Socket::sendTo(std::span<const uint8_t> datagram, const Endpoint& peer, uint32_t timeoutMs)
{
    return sendWhenReady(datagram, &peer, timeoutMs).status;
}

bool Socket::setMode(bool shouldBlock)
{
    if (!check(sockets::setBlocking(socket, shouldBlock)))
        return false;
    blocking = shouldBlock;
    return true;
}

bool Socket::setOption(int level, int name)
{
    const int on = 1;
    const auto* value = reinterpret_cast<const char*>(&on);
    return check(setsockopt(raw(socket), level, name, value, sizeof on) == 0);
}

bool Socket::check(bool succeeded)
{
    if (!succeeded)
        error = sockets::lastError();
    return succeeded;
}

template <typename Transfer>
IoResult Socket::transfer(int condition, uint32_t timeoutMs, Transfer attempt)
{
    for (;;) {
        const ptrdiff_t count = attempt();
        if (count >= 0)
            return {IoStatus::done, static_cast<size_t>(count)};
        const int reason = sockets::lastError();
        error = reason;
        if (!sockets::wouldBlock(reason))
            return {};
        const int ready = timeoutMs == 0 ? 0 : wait(condition, toMicroseconds(timeoutMs));
        if (ready <= 0)
            return {ready == 0 ? IoStatus::timedOut : IoStatus::failed};
    }
}

IoResult Socket::sendWhenReady(std::span<const uint8_t> bytes, const Endpoint* peer,
                               uint32_t timeoutMs)
{
    const Address address(peer ? *peer : Endpoint());
    return transfer(writable, timeoutMs, [&] {
        return sockets::send(socket, bytes, peer ? &address : nullptr,
                             blocking && timeoutMs != waitForever);
    });
}

} // namespace platform

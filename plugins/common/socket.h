#pragma once

#include "engine/core/io/socket_handle.h"

namespace plugin {

// The plugins' socket: a TCP server's or a UDP one, whose transfers a subclass can wrap. It owns
// what it has opened. Failures show only in the results and in `lastError`.
class TSocket {
public:
    // The conditions of `select`.
    static constexpr int readable = platform::Socket::readable;
    static constexpr int writable = platform::Socket::writable;
    static constexpr int exceptional = platform::Socket::exceptional;

    virtual ~TSocket() = default;

    // One transfer each. Where a non-blocking socket would have to wait, the status is timedOut.
    // Receiving 0 bytes means that the peer has closed.
    virtual platform::IoResult send(std::span<const uint8_t> bytes) { return handle.send(bytes); }
    virtual platform::IoResult recv(std::span<uint8_t> into) { return handle.receive(into); }
    virtual void close() { handle.close(); }

    // Becomes a TCP socket that listens on the address, with room for one waiting client.
    bool listen(const platform::Endpoint& address);

    // The connection replaces whatever `target` held, and has the blocking mode of this socket.
    bool accept(TSocket& target, platform::Endpoint& peer);

    // Becomes a UDP socket on the address. After a failure it is closed.
    bool bindUdp(const platform::Endpoint& address);
    bool sendTo(std::span<const uint8_t> datagram, const platform::Endpoint& peer);

    // Once a datagram has bounced, this fails and reports the unreachable peer as the sender.
    platform::IoResult recvFrom(std::span<uint8_t> into, platform::Endpoint& sender)
    {
        return handle.receiveFrom(into, sender);
    }

    // Waits for one of the conditions, without limit for a negative time. Answers those that hold,
    // 0 when the time has passed and -1 on failure.
    int select(int conditions, int64_t timeoutMicroseconds)
    {
        return handle.wait(conditions, timeoutMicroseconds);
    }

    bool setNonBlocking() { return handle.setNonBlocking(); }
    bool localAddress(platform::Endpoint& local) { return handle.localAddress(local); }
    bool isOpen() const { return handle.isOpen(); }
    int lastError() const { return handle.lastError(); }

protected:
    platform::NativeSocket socketHandle() const { return handle.native(); }

private:
    TSocketHandle handle;
};

} // namespace plugin

#pragma once

#include "platform/endpoint.h"
#include "platform/io_result.h"

#include <atomic>
#include <span>

namespace platform {

using NativeSocket = intptr_t;
inline constexpr NativeSocket noSocket = -1;

enum class Protocol { tcp, udp };

// Starts the system's socket library, once. Everything here that needs it does so by itself.
bool startSockets();

// A TCP or UDP socket that behaves alike on every system: no child process inherits it, a vanished
// peer raises no signal, and an IPv6 socket carries IPv6 only. A failing call keeps the system's
// code in lastError(). One thread may send while another receives, and any may call shutdown().
class Socket {
public:
    // The conditions of wait().
    static constexpr int readable = 1;
    static constexpr int writable = 2;
    static constexpr int exceptional = 4;

    static constexpr int largestBacklog = INT32_MAX;

    Socket() = default;
    Socket(NativeSocket socket, Ownership ownership) : socket(socket), ownership(ownership) {}
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { close(); }

    // Closes the present socket and makes a new, blocking one.
    bool open(AddressFamily family, Protocol protocol);
    // Lets go of the socket; a borrowed one stays open for its owner.
    void close();
    // Ends the connection in both directions, which wakes a thread that waits on it.
    void shutdown();
    // A second, owned handle on the same socket; a closed one with the error on failure.
    Socket duplicate() const;

    bool isOpen() const { return socket != noSocket; }
    bool isOwned() const { return ownership == Ownership::owned; }
    NativeSocket native() const { return socket; }
    int lastError() const { return error; }

    bool setBlocking() { return setMode(true); }
    bool setNonBlocking() { return setMode(false); }
    bool setReuseAddress();
    // Sends small TCP segments at once.
    bool setNoDelay();
    // For UDP: once a datagram has bounced, the socket turns readable and receiveFrom() fails
    // with the unreachable peer as its sender. Windows does this unasked.
    bool reportUnreachablePeers();

    bool bind(const Endpoint& local);
    // Fails on a socket that is not bound.
    bool listen(int backlog);
    // The connection starts in the blocking mode of this socket. Whatever `into` held is closed.
    bool accept(Socket& into, Endpoint& peer);
    // The same; on a non-blocking socket it answers timedOut when no connection is waiting.
    IoStatus tryAccept(Socket& into, Endpoint& peer);
    bool connect(const Endpoint& peer);
    // Only an expired wait is timedOut; a refusal is a failure. The socket keeps its mode, and a
    // non-blocking one is not even switched for a moment, so other threads may use it meanwhile.
    IoStatus connect(const Endpoint& peer, uint32_t timeoutMs);
    // The two halves of that on a non-blocking socket, for a caller that waits between them in a
    // way of its own. The first answers timedOut while the connection is under way; the second
    // waits for it, and abandons one that takes longer than the time.
    IoStatus startConnecting(const Endpoint& peer);
    IoStatus finishConnecting(const Endpoint& peer, uint32_t timeoutMs);
    bool localAddress(Endpoint& local);

    // Waits until one of the conditions holds, without limit for a negative time. Answers those
    // that hold, 0 when the time has passed and -1 on failure. A closed or broken connection is
    // readable; a non-blocking connect that failed is writable.
    int wait(int conditions, int64_t timeoutMicroseconds);

    // These make one transfer each. Where a non-blocking socket would have to wait they answer
    // timedOut. Receiving 0 bytes over TCP means that the peer has closed.
    IoResult send(std::span<const uint8_t> bytes);
    IoResult receive(std::span<uint8_t> into);
    // A datagram that does not fit is consumed and counts as a failure; `sender` is still set.
    IoResult receiveFrom(std::span<uint8_t> into, Endpoint& sender);

    // These wait for room in either mode, for at most the given time before each part.
    IoStatus sendAll(std::span<const uint8_t> bytes, uint32_t timeoutMs = waitForever);
    IoStatus sendTo(std::span<const uint8_t> datagram, const Endpoint& peer,
                    uint32_t timeoutMs = waitForever);

private:
    uint32_t patience() const { return blocking ? waitForever : 0; }
    bool setMode(bool shouldBlock);
    bool setOption(int level, int name);
    bool check(bool succeeded);
    template <typename Transfer>
    IoResult transfer(int condition, uint32_t timeoutMs, Transfer attempt);
    IoResult sendWhenReady(std::span<const uint8_t> bytes, const Endpoint* peer,
                           uint32_t timeoutMs);

    NativeSocket socket = noSocket;
    Ownership ownership = Ownership::owned;
    // Windows cannot be asked for the mode.
    bool blocking = true;
    std::atomic<int> error = 0;
};

} // namespace platform

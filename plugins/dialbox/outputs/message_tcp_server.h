#pragma once

#include "plugins/dialbox/outputs/buffered_stream.h"
#include "plugins/dialbox/outputs/socket_ssl.h"

#include <chrono>
#include <optional>

namespace dialbox {

// Whether a server offers TLS, which it does only once "cert.pem" and "prov.pem" have loaded.
enum class Transport { plain, tlsWhenCertified };

// A stream to one TCP client at a time, which never blocks. It listens from its first poll on, and
// keeps what is queued until a client has connected. It ends when the client leaves or the address
// cannot be had.
//
// Under TLS a client counts as connected once its handshake is over. One that fails the handshake,
// or takes longer than `handshakeTime` over it, is dropped, and the server waits for the next.
class CMessageTcpServer final : public CBufferedStream {
public:
    static constexpr std::chrono::seconds handshakeTime{10};

    // With `keepListening` further clients wait for their turn; without, they are refused.
    CMessageTcpServer(IStreamSend& receiver, const platform::Endpoint& address, bool keepListening,
                      Transport transport = Transport::plain);

    StreamState poll() override;

    bool offersTls() const { return tlsEnabled; }

    // Closes the connection, if any. Later polls wait for the next client.
    void dropClient();

private:
    using Clock = std::chrono::steady_clock;

    bool startListening();
    bool awaitClient();
    bool continueHandshake();
    bool admitClient();
    bool serveClient();
    void flush();

    const platform::Endpoint listenAddress;
    const bool keepListening;
    tSslContext tlsContext;
    bool tlsEnabled = false;
    plugin::TSocket listenSocket;
    TSocketSSL clientSocket;
    std::optional<Clock::time_point> handshakeDeadline;
};

} // namespace dialbox

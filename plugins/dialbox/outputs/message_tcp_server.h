#pragma once

#include "plugins/dialbox/outputs/buffered_stream.h"
#include "plugins/dialbox/outputs/socket_ssl.h"

namespace dialbox {

// A stream to one TCP client at a time, which never blocks. It listens from its first poll on, and
// keeps what is queued until a client has connected. It ends when the client leaves or the address
// cannot be had.
class CMessageTcpServer final : public CBufferedStream {
public:
    // With `keepListening` further clients wait for their turn; without, they are refused.
    CMessageTcpServer(IStreamSend& receiver, const platform::Endpoint& address, bool keepListening);

    StreamState poll() override;

    // Closes the connection, if any. Later polls wait for the next client.
    void dropClient() { clientSocket.close(); }

private:
    // The peers are terminals and a browser on an http address, so the context stays unused.
    static constexpr bool tlsEnabled = false;

    bool startListening();
    bool awaitClient();
    bool serveClient();
    void flush();

    const platform::Endpoint listenAddress;
    const bool keepListening;
    tSslContext tlsContext;
    plugin::TSocket listenSocket;
    TSocketSSL clientSocket;
};

} // namespace dialbox

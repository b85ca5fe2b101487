#include "plugins/dialbox/outputs/message_tcp_server.h"

namespace dialbox {

using platform::IoStatus;
using plugin::TSocket;

CMessageTcpServer::CMessageTcpServer(IStreamSend& receiver, const platform::Endpoint& address,
                                     bool keepListening, Transport transport)
    : CBufferedStream(receiver), listenAddress(address), keepListening(keepListening),
      tlsEnabled(transport == Transport::tlsWhenCertified && tlsContext.loadCertificates())
{}

StreamState CMessageTcpServer::poll()
{
    const bool open = handshakeDeadline       ? continueHandshake()
                      : clientSocket.isOpen() ? serveClient()
                      : listenSocket.isOpen() ? awaitClient()
                                              : startListening();
    return open ? StreamState::open : StreamState::ended;
}

void CMessageTcpServer::dropClient()
{
    handshakeDeadline.reset();
    clientSocket.close();
}

bool CMessageTcpServer::startListening()
{
    if (!listenSocket.listen(listenAddress) || !listenSocket.setNonBlocking())
        listenSocket.close();
    return listenSocket.isOpen();
}

bool CMessageTcpServer::awaitClient()
{
    const int ready = listenSocket.select(TSocket::readable, 0);
    if (ready <= 0)
        return ready == 0;

    platform::Endpoint clientAddress;
    if (!listenSocket.accept(clientSocket, clientAddress) ||
        (tlsEnabled && !clientSocket.attach(tlsContext))) {
        dropClient();
        return false;
    }
    if (!tlsEnabled)
        return admitClient();

    handshakeDeadline = Clock::now() + handshakeTime;
    return continueHandshake();
}

// The server listens on meanwhile, so that a client who comes while another stalls the handshake
// waits for its turn instead of being refused.
bool CMessageTcpServer::continueHandshake()
{
    const IoStatus status = clientSocket.handshake();
    if (status == IoStatus::done) {
        handshakeDeadline.reset();
        return admitClient();
    }
    if (status == IoStatus::failed || Clock::now() >= *handshakeDeadline)
        dropClient();
    return true;
}

bool CMessageTcpServer::admitClient()
{
    if (!keepListening)
        listenSocket.close();
    return true;
}

bool CMessageTcpServer::serveClient()
{
    flush();
    if (!clientSocket.holdsInput() && clientSocket.select(TSocket::readable, 0) <= 0)
        return true;

    // Under TLS the bytes that arrived may be part of a record, or a message of the protocol's own.
    const platform::IoResult received = clientSocket.recv(inputBuffer);
    if (received.status == IoStatus::timedOut)
        return true;
    if (!received.done() || received.count == 0)
        return false;
    deliver(received.count);
    return true;
}

// What the client has no room for is dropped: the emulation cannot wait. Only a record that TLS has
// begun is kept whole, with what was queued after it, since its bytes have to be offered again.
void CMessageTcpServer::flush()
{
    std::span<const uint8_t> unsent = outputBuffer;
    platform::IoResult sent;
    while (!unsent.empty()) {
        sent = clientSocket.send(unsent);
        if (!sent.done() || sent.count == 0)
            break;
        unsent = unsent.subspan(sent.count);
    }
    if (sent.status == IoStatus::timedOut && clientSocket.encrypts())
        outputBuffer.erase(outputBuffer.begin(), outputBuffer.end() - unsent.size());
    else
        outputBuffer.clear();
}

} // namespace dialbox

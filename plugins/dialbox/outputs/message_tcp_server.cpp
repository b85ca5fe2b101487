#include "plugins/dialbox/outputs/message_tcp_server.h"

namespace dialbox {

using plugin::TSocket;

CMessageTcpServer::CMessageTcpServer(IStreamSend& receiver, const platform::Endpoint& address,
                                     bool keepListening)
    : CBufferedStream(receiver), listenAddress(address), keepListening(keepListening)
{
    tlsContext.loadCertificates();
}

StreamState CMessageTcpServer::poll()
{
    const bool open = clientSocket.isOpen()   ? serveClient()
                      : listenSocket.isOpen() ? awaitClient()
                                              : startListening();
    return open ? StreamState::open : StreamState::ended;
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
    if (!keepListening)
        listenSocket.close();
    return true;
}

bool CMessageTcpServer::serveClient()
{
    flush();
    if (clientSocket.select(TSocket::readable, 0) <= 0)
        return true;

    const platform::IoResult received = clientSocket.recv(inputBuffer);
    if (!received.done() || received.count == 0)
        return false;
    deliver(received.count);
    return true;
}

// What the client has no room for is dropped: the emulation cannot wait.
void CMessageTcpServer::flush()
{
    std::span<const uint8_t> unsent = outputBuffer;
    while (!unsent.empty()) {
        const platform::IoResult sent = clientSocket.send(unsent);
        if (!sent.done() || sent.count == 0)
            break;
        unsent = unsent.subspan(sent.count);
    }
    outputBuffer.clear();
}

} // namespace dialbox

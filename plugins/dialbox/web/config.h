#pragma once

#include "plugins/dialbox/outputs/message_tcp_server.h"
#include "plugins/dialbox/web/conversation.h"

namespace dialbox {

// The web server of the configuration page. It listens on the loopback address, keeps trying while
// the port is taken, and serves one connection after the other.
class CConfig final : private IStreamSend {
public:
    // The arguments are those of CConversation.
    CConfig(tModemState& state, std::function<void()> outputsPosted);

    // Does one step without waiting. A reply leaves at the poll after its request.
    void poll();

private:
    void send(IStreamRecv& source, std::span<const uint8_t> bytes) override;

    CConversation conversation;
    CMessageTcpServer server;
};

} // namespace dialbox

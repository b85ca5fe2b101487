#pragma once

#include "plugins/common/socket.h"
#include "plugins/reelcast/output/enc_stream.h"
#include "plugins/reelcast/remote/client_list.h"

namespace reelcast {

// Reads "[host][:port]", where the host is an IPv4 number. The defaults are every interface and
// port 34500. Nothing for a host or port that cannot be meant as it would be read.
std::optional<platform::Endpoint> parseLocalAddress(std::string_view text);

// Sends the stream over UDP to the clients that have registered, and takes one of their control
// packets before the header and before the body of each page. A client that registers gets the
// stream headers first, then the pages from the next one on. If the address cannot be read or
// bound, it does none of this.
class CEncNet : public IEncStream {
public:
    CEncNet(std::string_view localAddress, CNetworkInput& input);

    void writePage(std::span<const uint8_t> header, std::span<const uint8_t> body) override;
    void endHeaders() override { headersEnded = true; }

private:
    using tPiece = std::vector<uint8_t>;

    void receiveControlPacket();
    void welcomeNewcomers();
    void sendToClients(std::span<const uint8_t> piece);
    void send(std::span<const uint8_t> piece, std::span<const platform::Endpoint> receivers);

    plugin::TSocket socket;
    CClientList clients;

    // The pages of the stream headers, each as its header and its body, for those who come later.
    std::vector<tPiece> headerPieces;
    bool headersEnded = false;
};

} // namespace reelcast

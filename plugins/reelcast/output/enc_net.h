#pragma once

#include "plugins/common/socket.h"
#include "plugins/reelcast/output/enc_stream.h"
#include "plugins/reelcast/remote/client_list.h"

namespace reelcast {

// Reads "[host][:port]", where the host is an IPv4 number. The defaults are every interface and
// port 34500. Nothing for a host or port that cannot be meant as it would be read.
std::optional<platform::Endpoint> parseLocalAddress(std::string_view text);

// Sends the stream over UDP to the clients that have registered, and takes one of their control
// packets before each write. If the address cannot be read or bound, it does neither.
class CEncNet : public IEncStream {
public:
    CEncNet(std::string_view localAddress, CNetworkInput& input);

    void write(std::span<const uint8_t> data) override;

private:
    void receiveControlPacket();

    plugin::TSocket socket;
    CClientList clients;
};

} // namespace reelcast

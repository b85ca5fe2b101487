#pragma once

#include "platform/endpoint.h"
#include "plugins/reelcast/remote/network_input.h"

namespace reelcast {

// The registered UDP clients, and what their datagrams do. It knows no socket. There is one client
// to a port number: whoever came first keeps it, and nobody else is heard under it.
class CClientList {
public:
    explicit CClientList(CNetworkInput& input) : input(input) {}

    // Takes any bytes from any sender.
    void receive(const platform::Endpoint& sender, std::span<const uint8_t> datagram);

    void remove(const platform::Endpoint& client) { std::erase(clients, client); }

    auto begin() const { return clients.begin(); }
    auto end() const { return clients.end(); }

private:
    CNetworkInput& input;
    std::vector<platform::Endpoint> clients;
};

} // namespace reelcast

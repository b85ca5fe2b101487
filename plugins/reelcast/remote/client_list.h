#pragma once

#include "platform/endpoint.h"
#include "plugins/reelcast/remote/network_input.h"

namespace reelcast {

// The registered UDP clients, and what their datagrams do. It knows no socket. There is one client
// to a port number: whoever came first keeps it, and nobody else is heard under it.
//
// A client that registers is a newcomer until the stream reaches the start of a page: one that got
// the rest of a page could not tell where the next begins.
class CClientList {
public:
    explicit CClientList(CNetworkInput& input) : input(input) {}

    // Takes any bytes from any sender.
    void receive(const platform::Endpoint& sender, std::span<const uint8_t> datagram);

    void remove(const platform::Endpoint& client);

    // Answers the newcomers, who from now on are among the clients.
    std::vector<platform::Endpoint> admitNewcomers();

    // The clients, newcomers aside.
    auto begin() const { return clients.begin(); }
    auto end() const { return clients.end(); }

private:
    std::vector<platform::Endpoint>* listHolding(uint16_t port);

    CNetworkInput& input;
    std::vector<platform::Endpoint> clients;
    std::vector<platform::Endpoint> newcomers;
};

} // namespace reelcast

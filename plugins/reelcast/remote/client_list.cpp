/*
 * Decides by the sender's port what a control packet may do. An unknown port can only join, which
 * makes its sender a newcomer; a known one can leave or pass commands to the input. Looking
 * through both lists before adding keeps a port from being registered twice.
 */
#include "plugins/reelcast/remote/client_list.h"

#include <algorithm>
#include <utility>

namespace reelcast {

void CClientList::receive(const platform::Endpoint& sender, std::span<const uint8_t> datagram)
{
    const auto packet = parseControlPacket(datagram);
    if (!packet)
        return;

    std::vector<platform::Endpoint>* const list = listHolding(sender.port);
    if (!list) {
        if (packet->command == Command::join)
            newcomers.push_back(sender);
        return;
    }
    // Always found, as the list was chosen for holding this port.
    const auto holder = std::ranges::find(*list, sender.port, &platform::Endpoint::port);
    if (*holder != sender)
        return;
    // A repeated join changes nothing.
    if (packet->command == Command::leave)
        list->erase(holder);
    else if (packet->command != Command::join)
        input.add(*packet);
}

void CClientList::remove(const platform::Endpoint& client)
{
    std::erase(clients, client);
    std::erase(newcomers, client);
}

std::vector<platform::Endpoint> CClientList::admitNewcomers()
{
    // Copied first, because the exchange empties the newcomers while handing them to the caller.
    clients.insert(clients.end(), newcomers.begin(), newcomers.end());
    return std::exchange(newcomers, {});
}

std::vector<platform::Endpoint>* CClientList::listHolding(uint16_t port)
{
    for (std::vector<platform::Endpoint>* list : {&clients, &newcomers}) {
        if (std::ranges::find(*list, port, &platform::Endpoint::port) != list->end())
            return list;
    }
    return nullptr;
}

} // namespace reelcast

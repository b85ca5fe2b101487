#include "plugins/reelcast/remote/client_list.h"

#include <algorithm>

namespace reelcast {

void CClientList::receive(const platform::Endpoint& sender, std::span<const uint8_t> datagram)
{
    const auto packet = parseControlPacket(datagram);
    if (!packet)
        return;

    const auto portHolder = std::ranges::find(clients, sender.port, &platform::Endpoint::port);
    if (portHolder == clients.end()) {
        if (packet->command == Command::join)
            clients.push_back(sender);
    } else if (*portHolder == sender) {
        if (packet->command == Command::leave)
            clients.erase(portHolder);
        else if (packet->command != Command::join)
            input.add(*packet);
    }
}

} // namespace reelcast

#include "plugins/common/socket.h"

namespace plugin {

bool TSocket::listen(const platform::Endpoint& address)
{
    close();
    return handle.listen(address, 1);
}

bool TSocket::accept(TSocket& target, platform::Endpoint& peer)
{
    target.close();
    return handle.accept(target.handle, peer);
}

bool TSocket::bindUdp(const platform::Endpoint& address)
{
    close();
    if (!handle.createUdp(address.family))
        return false;

    // The socket is of use even without these two.
    handle.setReuseAddress();
    handle.reportUnreachablePeers();
    if (!handle.bind(address))
        close();
    return isOpen();
}

bool TSocket::sendTo(std::span<const uint8_t> datagram, const platform::Endpoint& peer)
{
    return handle.sendTo(datagram, peer) == platform::IoStatus::done;
}

} // namespace plugin

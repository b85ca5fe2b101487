/*
 * Makes sockets copyable by duplicating owned ones and borrowing the rest, and sets up listening
 * sockets.
 */
#include "engine/core/io/socket_handle.h"

namespace {

platform::Socket copyOf(const platform::Socket& socket)
{
    if (!socket.isOpen())
        return {};
    if (socket.isOwned())
        return socket.duplicate();
    // Names the same native socket without owning it, so the copy is good only while the owner
    // keeps that open.
    return {socket.native(), platform::Ownership::borrowed};
}

} // namespace

TSocketHandle::TSocketHandle(const TSocketHandle& other) : Socket(copyOf(other)) {}

TSocketHandle& TSocketHandle::operator=(const TSocketHandle& other)
{
    if (this != &other)
        Socket::operator=(copyOf(other));
    return *this;
}

bool TSocketHandle::listen(const platform::Endpoint& address, int backlog)
{
    if (!createTcp(address.family))
        return false;
    setReuseAddress();
    // Closing on failure lets isOpen() answer for all the steps.
    if (!bind(address) || !listen(backlog))
        close();
    return isOpen();
}

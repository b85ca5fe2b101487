/*
 * Plays the part of a network viewer: it sends control packets to a server on the loopback address
 * and gathers the datagrams that come back. The socket does not block, so received() takes what is
 * there and returns, and a test has to call it again and again.
 */
#pragma once

#include "engine/core/byte_order.h"
#include "platform/socket.h"
#include "plugins/reelcast/remote/control_packet.h"

#include <gtest/gtest.h>

inline platform::Endpoint loopback(uint16_t port, uint8_t host = 1)
{
    return {.port = port, .host = {127, 0, 0, host}};
}

inline std::vector<uint8_t> controlPacket(reelcast::Command command, uint32_t argument = 0)
{
    // The command is in byte 7 and the argument in bytes 8 to 11, high byte first: 0x0102 becomes
    // 0, 0, 1, 2.
    std::vector<uint8_t> bytes{0x12, 0x21, 0, 1, 0, 0, 0, static_cast<uint8_t>(command),
                               0,    0,    0, 0};
    storeBig(&bytes[8], argument);
    return bytes;
}

// A viewer of the network stream.
class CUdpClient {
public:
    explicit CUdpClient(uint16_t port = 0)
    {
        // Port 0 lets the system choose, so the real port is read back into local.
        EXPECT_TRUE(socket.open(platform::AddressFamily::ipv4, platform::Protocol::udp) &&
                    socket.bind(loopback(port)) && socket.setNonBlocking() &&
                    socket.localAddress(local));
    }

    // The temporary client closes its socket on return, which frees the port for the caller.
    static uint16_t freePort() { return CUdpClient().port(); }
    uint16_t port() const { return local.port; }

    void send(uint16_t serverPort, reelcast::Command command, uint32_t argument = 0)
    {
        send(serverPort, controlPacket(command, argument));
    }

    void send(uint16_t serverPort, std::span<const uint8_t> datagram)
    {
        socket.sendTo(datagram, loopback(serverPort));
    }

    // All the datagrams that have come so far.
    const std::vector<std::string>& received()
    {
        uint8_t bytes[2048];
        platform::Endpoint sender;
        for (platform::IoResult result; (result = socket.receiveFrom(bytes, sender)).done();)
            datagrams.emplace_back(bytes, bytes + result.count);
        return datagrams;
    }

private:
    platform::Socket socket;
    platform::Endpoint local;
    std::vector<std::string> datagrams;
};

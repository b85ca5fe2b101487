/*
 * Sends each page as UDP datagrams to the registered clients, over the same socket that brings
 * their control packets. Writing a page drives everything: it polls for a control packet, admits
 * newcomers and sends them the stored stream headers, then sends the page to all clients. Pages
 * are stored only until the headers end.
 */
#include "plugins/reelcast/output/enc_net.h"

#include "engine/core/encoding.h"
#include "engine/core/number_text.h"

#include <algorithm>

namespace reelcast {
namespace {

constexpr uint16_t defaultPort = 34500;
constexpr size_t maxControlDatagramSize = 1024;
constexpr size_t maxChunkSize = 1020;

} // namespace

std::optional<platform::Endpoint> parseLocalAddress(std::string_view text)
{
    const size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    // Without a colon the whole text is the host; with nothing before the colon, as in ":8000",
    // the address stays the default one.
    const int32_t port =
        colon == text.npos ? defaultPort : parseInt(fromMultibyte(text.substr(colon + 1)));

    auto address = host.empty() ? platform::Endpoint()
                                : platform::parseHost(host, platform::AddressFamily::ipv4);
    if (!address || port < 0 || port > UINT16_MAX)
        return std::nullopt;

    // Like 0, the highest number leaves the choice to the system.
    address->port = port == UINT16_MAX ? 0 : static_cast<uint16_t>(port);
    return address;
}

CEncNet::CEncNet(std::string_view localAddress, CNetworkInput& input) : clients(input)
{
    // Must not block, as each page polls for control packets whether or not one has come.
    if (const auto local = parseLocalAddress(localAddress); local && socket.bindUdp(*local))
        socket.setNonBlocking();
}

void CEncNet::writePage(std::span<const uint8_t> header, std::span<const uint8_t> body)
{
    if (!socket.isOpen())
        return;

    receiveControlPacket();
    welcomeNewcomers();
    sendToClients(header);
    // Whoever registers here stays a newcomer until the next page, and so is not sent this body
    // without its header.
    receiveControlPacket();
    sendToClients(body);

    // Stored only after sending: a client admitted during the headers has just had this page, and
    // would otherwise get it twice.
    if (!headersEnded) {
        headerPieces.emplace_back(header.begin(), header.end());
        headerPieces.emplace_back(body.begin(), body.end());
    }
}

void CEncNet::welcomeNewcomers()
{
    for (const platform::Endpoint& newcomer : clients.admitNewcomers()) {
        for (const tPiece& piece : headerPieces)
            send(piece, {&newcomer, 1});
    }
}

void CEncNet::sendToClients(std::span<const uint8_t> piece)
{
    send(piece, {clients.begin(), clients.end()});
}

void CEncNet::send(std::span<const uint8_t> piece, std::span<const platform::Endpoint> receivers)
{
    // A piece of 2500 bytes goes out as 1020, 1020 and 460; the size 0 then ends the loop, so an
    // empty piece sends nothing.
    while (const size_t size = std::min(piece.size(), maxChunkSize)) {
        for (const platform::Endpoint& receiver : receivers)
            socket.sendTo(piece.first(size), receiver);
        piece = piece.subspan(size);
    }
}

void CEncNet::receiveControlPacket()
{
    uint8_t datagram[maxControlDatagramSize];
    platform::Endpoint sender;
    const platform::IoResult result = socket.recvFrom(datagram, sender);
    if (result.done())
        clients.receive(sender, {datagram, result.count});
    else if (result.status == platform::IoStatus::failed)
        clients.remove(sender); // This is how an unreachable client drops out.
}

} // namespace reelcast

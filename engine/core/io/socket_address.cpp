/*
 * Classifies addresses and fills them from numeric text or a name lookup, with parseAs() as the
 * step that the text parsers share.
 */
#include "engine/core/io/socket_address.h"

using platform::AddressFamily;

bool tSocketAddress::isMulticast() const
{
    // A first IPv4 byte of 239 (0xEF) masks to 0xE0 and counts as multicast; 240 (0xF0) does not.
    return family == AddressFamily::ipv6 ? host[0] == 0xFF : (host[0] & 0xF0) == 0xE0;
}

void tSocketAddress::clear()
{
    *this = tSocketAddress({.family = family});
}

bool tSocketAddress::parseAs(AddressFamily wanted, std::string_view text, uint16_t newPort)
{
    if (newPort != keepPort)
        port = newPort;
    const auto parsed = platform::parseHost(text, wanted);
    if (!parsed)
        return false;
    family = wanted;
    host = parsed->host;
    return true;
}

bool tSocketAddressInet::fromString(std::string_view text, uint16_t newPort)
{
    // parseAs() stores the port even for a refused text, so both tries work on a separate address
    // that replaces this one only on success.
    tSocketAddressInet fresh;
    if (!fresh.parseAs(AddressFamily::ipv4, text, newPort) &&
        !fresh.parseAs(AddressFamily::ipv6, text, newPort))
        return false;
    *this = fresh;
    return true;
}

std::vector<tSocketAddressInet> resolveHost(std::string_view host, std::string_view service)
{
    constexpr size_t mostAddresses = 8;
    const std::vector<platform::Endpoint> found = platform::resolve(host, service);
    return {found.begin(), found.begin() + std::min(found.size(), mostAddresses)};
}

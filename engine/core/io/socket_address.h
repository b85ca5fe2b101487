#pragma once

#include "platform/endpoint.h"

// A host and a port. It is a platform::Endpoint, so sockets take and fill it directly; the three
// kinds below differ in the texts that they accept.
class tSocketAddress : public platform::Endpoint {
public:
    // The port that fromString() does not store.
    static constexpr uint16_t keepPort = 65535;

    bool isValid() const { return port != 0; }
    bool isMulticast() const;

    void setPort(uint16_t value) { port = value; }

    // Becomes the any-address of its family, with port 0.
    void clear();

    // The numeric host, without the port.
    std::optional<std::string> toString() const { return platform::formatHost(*this); }

protected:
    explicit tSocketAddress(const platform::Endpoint& endpoint) : platform::Endpoint(endpoint) {}

    bool parseAs(platform::AddressFamily wanted, std::string_view text, uint16_t newPort);
};

template <platform::AddressFamily fixedFamily>
class tSocketAddressOf : public tSocketAddress {
public:
    tSocketAddressOf() : tSocketAddress({.family = fixedFamily}) {}

    // Takes a numeric host of this family. The port is stored even when the host is refused.
    bool fromString(std::string_view text, uint16_t newPort = keepPort)
    {
        return parseAs(fixedFamily, text, newPort);
    }
};

using tSocketAddressV4 = tSocketAddressOf<platform::AddressFamily::ipv4>;
using tSocketAddressV6 = tSocketAddressOf<platform::AddressFamily::ipv6>;

// An address of either family, at first the IPv4 any-address.
class tSocketAddressInet : public tSocketAddress {
public:
    tSocketAddressInet(const platform::Endpoint& endpoint = {}) : tSocketAddress(endpoint) {}

    // Becomes a fresh address, so keepPort gives port 0 here. A refusal changes nothing.
    bool fromString(std::string_view text, uint16_t newPort = keepPort);
};

// The first eight addresses of a host name, each with the port of the service.
std::vector<tSocketAddressInet> resolveHost(std::string_view host, std::string_view service);

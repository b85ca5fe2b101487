#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AddressFamily : uint8_t { ipv4, ipv6 };

// One end of a network connection. A fresh one is the IPv4 any-address with port 0.
struct Endpoint {
    AddressFamily family = AddressFamily::ipv4;
    uint16_t port = 0;
    // Most significant byte first. IPv4 uses the first four bytes and leaves the rest zero.
    std::array<uint8_t, 16> host{};
    // The interface of a link-local IPv6 address.
    uint32_t scope = 0;

    bool operator==(const Endpoint&) const = default;
};

// Reads a numeric host, without any lookup; the port of the answer is 0. IPv4 is read by the
// classic parser, which takes short forms such as "127.1" and refuses 255.255.255.255.
std::optional<Endpoint> parseHost(std::string_view text, AddressFamily family);

// The numeric text of the host.
std::optional<std::string> formatHost(const Endpoint& endpoint);

// The addresses of a host name in the resolver's order, each once and with the port of the
// service (a number or a name). This may block for as long as the resolver takes.
std::vector<Endpoint> resolve(std::string_view host, std::string_view service);

} // namespace platform

#include "platform/endpoint.h"

#include "platform/common/socket_api.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {
namespace {

bool holdsZero(std::string_view text)
{
    return text.find('\0') != text.npos;
}

std::vector<Endpoint> lookUp(std::string_view host, const char* service, const addrinfo& hints)
{
    addrinfo* first = nullptr;
    if (holdsZero(host) || !startSockets() ||
        getaddrinfo(std::string(host).c_str(), service, &hints, &first) != 0)
        return {};
    const auto release = [](addrinfo* list) { freeaddrinfo(list); };
    const std::unique_ptr<addrinfo, decltype(release)> owner(first);

    std::vector<Endpoint> endpoints;
    for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
        sockets::Address address;
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        const auto endpoint = address.endpoint();
        if (endpoint && std::ranges::find(endpoints, *endpoint) == endpoints.end())
            endpoints.push_back(*endpoint);
    }
    return endpoints;
}

std::optional<Endpoint> parseIpv4(std::string_view text)
{
    const uint32_t host = inet_addr(std::string(text).c_str());
    if (host == INADDR_NONE)
        return std::nullopt;
    Endpoint endpoint;
    std::memcpy(endpoint.host.data(), &host, sizeof host);
    return endpoint;
}

std::optional<Endpoint> parseIpv6(std::string_view text)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_INET6;
    const std::vector<Endpoint> found = lookUp(text, nullptr, hints);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

} // namespace

sockets::Address::Address(const Endpoint& endpoint)
{
    const auto store = [&](const auto& record) {
        size = sizeof record;
        std::memcpy(&storage, &record, sizeof record);
    };
    if (endpoint.family == AddressFamily::ipv6) {
        sockaddr_in6 record{};
        record.sin6_family = AF_INET6;
        record.sin6_port = htons(endpoint.port);
        record.sin6_scope_id = endpoint.scope;
        std::memcpy(&record.sin6_addr, endpoint.host.data(), sizeof record.sin6_addr);
        store(record);
    } else {
        sockaddr_in record{};
        record.sin_family = AF_INET;
        record.sin_port = htons(endpoint.port);
        std::memcpy(&record.sin_addr, endpoint.host.data(), sizeof record.sin_addr);
        store(record);
    }
}

std::optional<Endpoint> sockets::Address::endpoint() const
{
    Endpoint endpoint;
    if (storage.ss_family == AF_INET6) {
        sockaddr_in6 record;
        std::memcpy(&record, &storage, sizeof record);
        endpoint.family = AddressFamily::ipv6;
        endpoint.port = ntohs(record.sin6_port);
        endpoint.scope = record.sin6_scope_id;
        std::memcpy(endpoint.host.data(), &record.sin6_addr, sizeof record.sin6_addr);
    } else if (storage.ss_family == AF_INET) {
        sockaddr_in record;
        std::memcpy(&record, &storage, sizeof record);
        endpoint.port = ntohs(record.sin_port);
        std::memcpy(endpoint.host.data(), &record.sin_addr, sizeof record.sin_addr);
    } else {
        return std::nullopt;
    }
    return endpoint;
}

std::optional<Endpoint> parseHost(std::string_view text, AddressFamily family)
{
    if (text.empty() || holdsZero(text))
        return std::nullopt;
    return family == AddressFamily::ipv6 ? parseIpv6(text) : parseIpv4(text);
}

std::optional<std::string> formatHost(const Endpoint& endpoint)
{
    const sockets::Address address(endpoint);
    char text[NI_MAXHOST];
    if (!startSockets() ||
        getnameinfo(address.record(), address.size, text, sizeof text, nullptr, 0, NI_NUMERICHOST))
        return std::nullopt;
    return text;
}

std::vector<Endpoint> resolve(std::string_view host, std::string_view service)
{
    return lookUp(host, service.empty() ? nullptr : std::string(service).c_str(), {});
}

} // namespace platform

#include "engine/system/io/socket_address.h"

#include "engine/core/encoding.h"
#include "engine/core/number_text.h"
#include "engine/system/arguments.h"
#include "platform/encoding.h"

#include <algorithm>

namespace Korvane {
namespace {

struct tHostAndPort {
    std::string host;
    int32_t port = 0;
};

// From (host, port) or "host:port". A text with several colons is an IPv6 host without a port.
tHostAndPort split(const TValue& value)
{
    if (hasTwoArguments(value))
        return {platform::toUtf8(argumentAt(value, 0).toString()), argumentAt(value, 1).toInt()};

    const TString whole = value.toString();
    const std::u16string_view text = whole;
    const size_t colon = text.find(u':');
    if (colon == text.npos || colon != text.rfind(u':'))
        return {platform::toUtf8(text)};
    return {platform::toUtf8(text.substr(0, colon)), parseInt(text.substr(colon + 1))};
}

} // namespace

TSystemClass& TSysSocketAddress::systemClass()
{
    using Self = TSysSocketAddress;
    static constexpr tSysPropertyEntry properties[] = {
        property<&Self::getFamily>(u"family", TValueType::string),
        property<&Self::getId>(u"id", TValueType::string),
        property<&Self::getValue, &Self::setIp>(
            u"ip", TValueType::string, MemberFlag::defaultMember | MemberFlag::constructor),
        property<&Self::getPort, &Self::setPort>(u"port", TValueType::int32),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&Self::setName>(u"setName", u"(addressName as string) as bool", TValueType::boolean),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"SocketAddress", properties, methods, instanceOf<Self>});
    return *described;
}

const tSocketAddressInet* TSysSocketAddress::recordOf(const TValue& value)
{
    const auto* address =
        value.isObject() ? dynamic_cast<TSysSocketAddress*>(value.asObject()) : nullptr;
    return address ? &address->addressRecord : nullptr;
}

TValue TSysSocketAddress::getValue()
{
    const std::optional<std::string> host = addressRecord.toString();
    return host ? TValue(fromMultibyte(*host)) : TValue();
}

bool TSysSocketAddress::setValue(const TValue& value)
{
    setIp(value);
    return true;
}

TValue TSysSocketAddress::getFamily() const
{
    if (!addressRecord.isValid())
        return u"none";
    return addressRecord.family == platform::AddressFamily::ipv6 ? u"ipv6" : u"ipv4";
}

TValue TSysSocketAddress::getId()
{
    const TValue host = getValue();
    if (host.isUndef())
        return {};
    return host.asString() + u'_' + TString::fromInt(addressRecord.port);
}

// The port 65535 counts as none here, and none is 0 whatever the port was before.
Error TSysSocketAddress::setIp(const TValue& value)
{
    const auto [host, port] = split(value);
    const bool parsed = addressRecord.fromString(host, static_cast<uint16_t>(std::max(port, 0)));
    return parsed ? Error::ok : Error::wrongValue;
}

TValue TSysSocketAddress::getPort() const
{
    return addressRecord.isValid() ? TValue(int32_t{addressRecord.port}) : TValue();
}

void TSysSocketAddress::setPort(const TValue& value)
{
    if (const int32_t port = value.toInt(); port > 0)
        addressRecord.setPort(static_cast<uint16_t>(port));
}

bool TSysSocketAddress::setName(const TValue& arguments)
{
    const auto [host, port] = split(arguments);
    const auto found = resolveHost(host, std::to_string(static_cast<uint16_t>(port)));
    // The resolver's first answer settles the family, and the last of that family wins.
    for (const tSocketAddressInet& address : found) {
        if (address.family == found.front().family)
            addressRecord = address;
    }
    return !found.empty();
}

} // namespace Korvane

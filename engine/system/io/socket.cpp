#include "engine/system/io/socket.h"

#include "engine/core/io/engine_lock.h"
#include "engine/system/arguments.h"
#include "engine/system/io/socket_address.h"

namespace Korvane {

using platform::IoStatus;

namespace {

constexpr size_t largestReceive = 65536;

// In the order of their enumerations.
constexpr std::u16string_view socketTypeNames[] = {u"none", u"udp", u"tcp"};
constexpr std::u16string_view socketFamilyNames[] = {u"none", u"ipv4", u"ipv6"};

template <typename Enum>
std::optional<Enum> findName(std::span<const std::u16string_view> names, std::u16string_view text)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (equalsIgnoringCase(names[i], text))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

} // namespace

TSysSocket::TSysSocket(const TSysSocket& other)
    : TObjectSystem(other), socketHolder(std::make_shared<TSocketHandle>(*other.socketHolder)),
      type(other.type), family(other.family), listening(other.listening), addresses(other.addresses)
{}

template <tSocketAddressInet TSysSocket::tAddresses::*address>
TValue TSysSocket::getAddress() const
{
    return makeUnknown<TSysSocketAddress>(addresses.*address);
}

TSystemClass& TSysSocket::systemClass()
{
    using Self = TSysSocket;
    constexpr tSysType address = u"SocketAddress";
    static constexpr tSysPropertyEntry properties[] = {
        property<&Self::getValue, &Self::setFamily>(
            u"family", TValueType::string, MemberFlag::defaultMember | MemberFlag::constructor),
        property<&Self::isValid>(u"isValid", TValueType::boolean),
        property<&Self::getAddress<&tAddresses::local>>(u"localAddress", address),
        property<&Self::getAddress<&tAddresses::recvFrom>>(u"recvFromAddress", address),
        property<&Self::getAddress<&tAddresses::remote>>(u"remoteAddress", address),
        property<&Self::getAddress<&tAddresses::sendTo>, &Self::setSendToAddress>(u"sendToAddress",
                                                                                  address),
        property<&Self::getType, &Self::setType>(u"type", TValueType::string),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&Self::accept>(u"accept", u"(timeout as uint=undef) as undef"),
        method<&Self::bind>(u"bind", u"(address as SocketAddress) as bool", TValueType::boolean),
        method<&Self::close>(u"close", u"()"),
        method<&Self::connect>(u"connect",
                               u"(address as SocketAddress, timeout as uint=undef) as bool",
                               TValueType::boolean),
        method<&Self::open>(u"open", u"( type as string, family as string=undef ) as bool",
                            TValueType::boolean),
        method<&Self::recv>(u"recv", u"( size as uint=undef, timeout as uint=undef ) as undef"),
        method<&Self::send>(u"send", u"( data as buffer, timeout as uint=undef ) as undef"),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"Socket", properties, methods, instanceOf<Self>});
    return *described;
}

TValue TSysSocket::getValue()
{
    return TString(socketFamilyNames[static_cast<size_t>(family)]);
}

bool TSysSocket::setValue(const TValue& value)
{
    setFamily(value);
    return true;
}

Error TSysSocket::setFamily(const TValue& value)
{
    const auto named = findName<Family>(socketFamilyNames, value.toString());
    if (!named)
        return Error::wrongValue;
    reopen(type, *named);
    return Error::ok;
}

TString TSysSocket::getType() const
{
    return socketTypeNames[static_cast<size_t>(type)];
}

Error TSysSocket::setType(const TValue& value)
{
    const auto named = findName<Type>(socketTypeNames, value.toString());
    if (!named)
        return Error::wrongValue;
    reopen(*named, family);
    return Error::ok;
}

void TSysSocket::setSendToAddress(const TValue& value)
{
    const tSocketAddressInet* peer = TSysSocketAddress::recordOf(value);
    if (peer && isValid() && type == Type::udp)
        addresses.sendTo = *peer;
}

bool TSysSocket::open(const TValue& arguments)
{
    const TString typeName = firstArgument(arguments).toString();
    const TString familyName = argumentAt(arguments, 1).toString();
    reopen(findName<Type>(socketTypeNames, typeName).value_or(Type::none),
           familyName.isEmpty()
               ? family
               : findName<Family>(socketFamilyNames, familyName).value_or(Family::ipv4));
    return isValid();
}

bool TSysSocket::bind(const TValue& argument)
{
    const tSocketAddressInet* local = TSysSocketAddress::recordOf(argument);
    if (!isValid() || !local || !local->isValid() || !socketHolder->bind(*local))
        return false;
    socketHolder->localAddress(addresses.local);
    return true;
}

TValue TSysSocket::connect(const TValue& arguments)
{
    const uint32_t timeoutMs = timeoutAt(arguments, 1);
    const TValue target = firstArgument(arguments).toObject();
    const tSocketAddressInet* peer = TSysSocketAddress::recordOf(target);
    if (!isValid() || !peer || !peer->isValid())
        return false;

    const IoStatus status = socketHolder->connect(*peer, timeoutMs);
    if (status == IoStatus::done)
        noteConnection(*peer);
    return outcomeOf(status);
}

TValue TSysSocket::accept(const TValue& arguments)
{
    const uint32_t timeoutMs = timeoutAt(arguments, 0);
    if (type != Type::tcp)
        return false;
    listening = listening || socketHolder->listen(platform::Socket::largestBacklog);
    if (!listening)
        return false;
    if (const IoStatus input = awaitInput(timeoutMs); input != IoStatus::done)
        return outcomeOf(input);

    const auto connection = makeUnknown<TSysSocket>();
    tSocketAddressInet peer;
    if (!socketHolder->accept(*connection->socketHolder, peer))
        return false;
    connection->type = type;
    connection->family = family;
    connection->noteConnection(peer);
    return connection;
}

// The size is not heeded: a script gets what has arrived, and a datagram whole.
TValue TSysSocket::recv(const TValue& arguments)
{
    const uint32_t timeoutMs = timeoutAt(arguments, 1);
    if (!isValid())
        return false;
    addresses.recvFrom = {};
    if (const IoStatus input = awaitInput(timeoutMs); input != IoStatus::done)
        return outcomeOf(input);
    if (!hasPort())
        return false;

    recvBuffer.resize(largestReceive);
    tSocketAddressInet sender = addresses.remote;
    const platform::IoResult received = type == Type::udp
                                            ? socketHolder->receiveFrom(recvBuffer, sender)
                                            : socketHolder->receive(recvBuffer);
    if (received.count == 0)
        return false;
    addresses.recvFrom = sender;
    return TBuffer(recvBuffer.data(), received.count);
}

TValue TSysSocket::send(const TValue& arguments)
{
    const TBuffer bytes = firstArgument(arguments).toBuffer();
    const uint32_t timeoutMs = timeoutAt(arguments, 1);
    if (!isValid() || bytes.isEmpty())
        return false;
    const std::shared_ptr<TSocketHandle> sending = socketHolder;
    if (type == Type::tcp)
        return outcomeOf(withoutEngineLock([&] { return sending->sendAll(bytes, timeoutMs); }));
    if (!addresses.sendTo.isValid())
        return false;
    const tSocketAddressInet target = addresses.sendTo;
    return outcomeOf(withoutEngineLock([&] { return sending->sendTo(bytes, target, timeoutMs); }));
}

void TSysSocket::reopen(Type newType, Family newFamily)
{
    // Only a call that waits on it shares the socket: a copy of the object has a handle of its own.
    if (socketHolder.use_count() > 1)
        socketHolder->shutdown();
    socketHolder = std::make_shared<TSocketHandle>();
    listening = false;
    addresses = {};
    recvBuffer = std::vector<uint8_t>();
    type = newType;
    family = newFamily;
    if (type == Type::none || family == Family::none)
        return;
    socketHolder->open(family == Family::ipv6 ? platform::AddressFamily::ipv6
                                              : platform::AddressFamily::ipv4,
                       type == Type::tcp ? platform::Protocol::tcp : platform::Protocol::udp);
}

void TSysSocket::noteConnection(const tSocketAddressInet& peer)
{
    socketHolder->localAddress(addresses.local);
    addresses.remote = addresses.sendTo = peer;
}

// Other threads may run the script meanwhile, so the call that follows finds its input waiting.
IoStatus TSysSocket::awaitInput(uint32_t timeoutMs)
{
    const std::shared_ptr<TSocketHandle> waiting = socketHolder;
    const bool arrived = withoutEngineLock([&] {
        return waiting->wait(platform::Socket::readable, platform::toMicroseconds(timeoutMs)) > 0;
    });
    if (waiting != socketHolder)
        return IoStatus::failed;
    return arrived ? IoStatus::done : IoStatus::timedOut;
}

// Nothing can arrive without one, yet Linux would wait for ever. Sending gives a socket a port too.
bool TSysSocket::hasPort()
{
    tSocketAddressInet local = addresses.local;
    return local.isValid() || (socketHolder->localAddress(local) && local.isValid());
}

} // namespace Korvane

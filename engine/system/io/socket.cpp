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
{
    // Windows need not hand the mode on to a duplicate.
    if (isValid())
        socketHolder->setNonBlocking();
}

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

    // A refusal, a connected socket and UDP answer here, with the lock held.
    IoStatus status = socketHolder->startConnecting(*peer);
    if (status == IoStatus::timedOut) {
        const std::shared_ptr<TSocketHandle> connecting = socketHolder;
        const tSocketAddressInet destination = *peer;
        status =
            withoutEngineLock([&] { return connecting->finishConnecting(destination, timeoutMs); });
        if (connecting != socketHolder)
            return false;
    }
    if (status == IoStatus::done)
        noteConnection(*peer);
    return outcomeOf(status);
}

TValue TSysSocket::accept(const TValue& arguments)
{
    const TTimeLimit limit(timeoutAt(arguments, 0));
    if (type != Type::tcp)
        return false;
    listening = listening || socketHolder->listen(platform::Socket::largestBacklog);
    if (!listening)
        return false;

    const auto connection = makeUnknown<TSysSocket>();
    tSocketAddressInet peer;
    const IoStatus status = untilDone(platform::Socket::readable, limit, [&] {
        return socketHolder->tryAccept(*connection->socketHolder, peer);
    });
    if (status != IoStatus::done)
        return outcomeOf(status);
    connection->type = type;
    connection->family = family;
    connection->noteConnection(peer);
    return connection;
}

// The size is not heeded: a script gets what has arrived, and a datagram whole.
TValue TSysSocket::recv(const TValue& arguments)
{
    const TTimeLimit limit(timeoutAt(arguments, 1));
    if (!isValid())
        return false;
    addresses.recvFrom = {};

    tSocketAddressInet sender;
    size_t count = 0;
    const IoStatus status = untilDone(platform::Socket::readable, limit, [&] {
        // Nothing can arrive without a port, yet Linux would wait for ever. Without a time limit
        // that fails at once; with one the time passes, as it always has. Sending gives a port.
        if (!hasPort())
            return limit.isEndless() ? IoStatus::failed : IoStatus::timedOut;
        recvBuffer.resize(largestReceive);
        sender = addresses.remote;
        const platform::IoResult received = type == Type::udp
                                                ? socketHolder->receiveFrom(recvBuffer, sender)
                                                : socketHolder->receive(recvBuffer);
        count = received.count;
        return received.status;
    });
    if (status != IoStatus::done)
        return outcomeOf(status);
    if (count == 0)
        return false;
    addresses.recvFrom = sender;
    return TBuffer(recvBuffer.data(), count);
}

TValue TSysSocket::send(const TValue& arguments)
{
    const TBuffer bytes = firstArgument(arguments).toBuffer();
    const TTimeLimit limit(timeoutAt(arguments, 1));
    if (!isValid() || bytes.isEmpty())
        return false;
    if (type == Type::udp && !addresses.sendTo.isValid())
        return false;

    // Both stay as they were when the call began, whatever other threads set meanwhile.
    const tSocketAddressInet target = addresses.sendTo;
    const bool isStream = type == Type::tcp;
    std::span<const uint8_t> unsent = bytes;
    return outcomeOf(untilDone(platform::Socket::writable, limit, [&] {
        if (!isStream)
            return socketHolder->sendTo(bytes, target, 0);
        while (!unsent.empty()) {
            const platform::IoResult sent = socketHolder->send(unsent);
            if (!sent.done())
                return sent.status;
            if (sent.count == 0)
                return IoStatus::failed;
            unsent = unsent.subspan(sent.count);
        }
        return IoStatus::done;
    }));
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
    if (socketHolder->open(family == Family::ipv6 ? platform::AddressFamily::ipv6
                                                  : platform::AddressFamily::ipv4,
                           type == Type::tcp ? platform::Protocol::tcp : platform::Protocol::udp))
        socketHolder->setNonBlocking();
}

void TSysSocket::noteConnection(const tSocketAddressInet& peer)
{
    socketHolder->localAddress(addresses.local);
    addresses.remote = addresses.sendTo = peer;
}

template <typename Attempt>
IoStatus TSysSocket::untilDone(int condition, const TTimeLimit& limit, Attempt attempt)
{
    for (;;) {
        if (const IoStatus status = attempt(); status != IoStatus::timedOut)
            return status;
        if (limit.hasPassed())
            return IoStatus::timedOut;
        if (const IoStatus ready = awaitReady(condition, limit.remainingMs());
            ready != IoStatus::done)
            return ready;
    }
}

IoStatus TSysSocket::awaitReady(int condition, uint32_t timeoutMs)
{
    const std::shared_ptr<TSocketHandle> waiting = socketHolder;
    const bool ready = withoutEngineLock(
        [&] { return waiting->wait(condition, platform::toMicroseconds(timeoutMs)) > 0; });
    if (waiting != socketHolder)
        return IoStatus::failed;
    return ready ? IoStatus::done : IoStatus::timedOut;
}

bool TSysSocket::hasPort()
{
    tSocketAddressInet local = addresses.local;
    return local.isValid() || (socketHolder->localAddress(local) && local.isValid());
}

} // namespace Korvane

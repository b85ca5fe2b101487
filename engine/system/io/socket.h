#pragma once

#include "engine/core/io/socket_handle.h"
#include "engine/core/io/time_limit.h"
#include "engine/system/native/system_object.h"

namespace Korvane {

// The class Socket: one UDP or TCP socket. A copy has a handle of its own on the same socket.
class TSysSocket final : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    TSysSocket() : TObjectSystem(systemClass()) {}
    TSysSocket(const TSysSocket& other);

    TUnknownPointerT<TUnknown> clone() override { return new TSysSocket(*this); }
    TValue getValue() override;
    bool setValue(const TValue& value) override;

private:
    enum class Type : uint8_t { none, udp, tcp };
    enum class Family : uint8_t { none, ipv4, ipv6 };

    struct tAddresses {
        tSocketAddressInet local;
        tSocketAddressInet remote;
        tSocketAddressInet recvFrom;
        tSocketAddressInet sendTo;
    };

    void init(const TValue& arguments) override { setFamily(arguments); }

    Error setFamily(const TValue& value);
    TString getType() const;
    Error setType(const TValue& value);
    bool isValid() const { return socketHolder->isOpen(); }
    template <tSocketAddressInet tAddresses::*address>
    TValue getAddress() const;
    void setSendToAddress(const TValue& value);

    bool open(const TValue& arguments);
    void close() { reopen(Type::none, family); }
    bool bind(const TValue& argument);
    TValue connect(const TValue& arguments);
    TValue accept(const TValue& arguments);
    TValue recv(const TValue& arguments);
    TValue send(const TValue& arguments);

    // Forgets the present socket, and makes a new one unless either is none.
    void reopen(Type newType, Family newFamily);
    void noteConnection(const tSocketAddressInet& peer);
    // Makes `attempt`, which never waits, under the engine's lock, until it is done or fails, and
    // waits for the condition without the lock in between. Another thread that waited beside
    // this one may have taken what woke both, so a wake-up only leads to another attempt.
    template <typename Attempt>
    platform::IoStatus untilDone(int condition, const TTimeLimit& limit, Attempt attempt);
    // Waits without the engine's lock on the socket that is open now: timed out if the condition
    // has not come to hold, failed if another thread has closed or replaced the socket meanwhile.
    platform::IoStatus awaitReady(int condition, uint32_t timeoutMs);
    bool hasPort();

    // Other threads may run the script while a call waits on the socket, and close or reopen it.
    // The call keeps the socket that it waits on, which a close then shuts down to wake it. The
    // socket never blocks: the calls wait for it to be ready, without the lock, and then try.
    std::shared_ptr<TSocketHandle> socketHolder = std::make_shared<TSocketHandle>();
    Type type = Type::none;
    Family family = Family::ipv4;
    bool listening = false;
    tAddresses addresses;
    // Room for the largest datagram, once it is needed. Scripts get copies of the right size.
    std::vector<uint8_t> recvBuffer;
};

} // namespace Korvane

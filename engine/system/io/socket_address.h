#pragma once

#include "engine/core/io/socket_address.h"
#include "engine/system/native/system_object.h"

namespace Korvane {

// The class SocketAddress: an IPv4 or IPv6 host and a port.
class TSysSocketAddress final : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    // Null unless the value holds an instance of this very class.
    static const tSocketAddressInet* recordOf(const TValue& value);

    explicit TSysSocketAddress(const tSocketAddressInet& address = {})
        : TObjectSystem(systemClass()), addressRecord(address)
    {}

    TUnknownPointerT<TUnknown> clone() override { return new TSysSocketAddress(*this); }
    TValue getValue() override;
    bool setValue(const TValue& value) override;

private:
    void init(const TValue& arguments) override { setIp(arguments); }

    TValue getFamily() const;
    TValue getId();
    Error setIp(const TValue& value);
    TValue getPort() const;
    void setPort(const TValue& value);
    bool setName(const TValue& arguments);

    tSocketAddressInet addressRecord;
};

} // namespace Korvane

#pragma once

#include "engine/system/io/stream.h"

namespace Korvane {

// The class Serial: a Stream on a COM port. The line settings are kept by the device alone.
class TSysSerial final : public TSysStream {
public:
    static TSystemClass& systemClass();

    TSysSerial() : TSysStream(systemClass()) {}

    TUnknownPointerT<TUnknown> clone() override { return new TSysSerial(*this); }

private:
    void init(const TValue& arguments) override;

    int32_t getComPort() const { return portNumber; }
    void setComPort(const TValue& value);
    bool clearBuffer();

    // The field is a member of platform::SerialSettings.
    template <auto field>
    TValue getSetting() const;
    template <auto field>
    Error setSetting(const TValue& value);
    template <auto field>
    static constexpr tSysPropertyEntry setting(std::u16string_view name, TValueType type);

    int32_t portNumber = 0;
};

} // namespace Korvane

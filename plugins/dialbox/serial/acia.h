#pragma once

#include "plugins/common/ram_module.h"
#include "plugins/dialbox/serial/interfaces.h"
#include "plugins/dialbox/serial/modem_buffer.h"
#include "plugins/interface/korvane_plugin.h"

namespace dialbox {

// The cartridge can answer on either page of the expansion area.
constexpr bool isAciaBase(int64_t address)
{
    return address == plugin::expansionStart || address == plugin::expansionSecondPage;
}

// How the cartridge is wired into the computer.
struct tAciaWiring {
    uint32_t aciaBase = plugin::expansionStart;
    uint32_t aciaInterrupt = emxLineNmi;
};

// Everything the chip remembers, with its power-on values, laid out as a snapshot stores it.
struct tAciaState {
    uint8_t command = 0x09;
    uint8_t control = 0x1C;
    uint8_t status = 0x10;
    uint8_t extendedSpeed = 0;
    uint32_t eolByte = '\n'; // With 0, every byte leaves on its own.
    tModemBuffer receiveBuffer;
    uint8_t receiveLatch = 0;
    uint8_t receivePadding[3] = {};
    tModemBuffer transmitBuffer;
    uint8_t transmitLatch = 0;
    uint8_t transmitPadding[3] = {};
    int32_t cycleAccumulator = 0;
    int32_t cyclesPerByte = 2080; // Half the speed of `control`, until that is first written.
};

// A 6551 ACIA cartridge. It moves whole bytes at the programmed speed, and passes the computer's
// on to the hub line by line. State and wiring belong to the caller, who may change them at will.
class CAcia final : public IModemRecv {
public:
    static constexpr unsigned registerCount = 8;

    CAcia(tAciaState& state, const tAciaWiring& wiring, const tPluginHost& host, IModemSend& hub)
        : state(state), wiring(wiring), host(host), hub(hub)
    {}

    // There is no read without side effects.
    uint8_t readRegister(unsigned number);
    void writeRegister(unsigned number, uint8_t value);

    void clock(uint32_t cycles) override;
    size_t receive(std::span<const uint8_t> bytes) override;

private:
    void reset();
    bool usesExtendedSpeed() const;
    void updateSpeed();
    void transmitByte();
    void flushLine();
    void signal(uint8_t statusBit);
    void releaseInterrupt();

    tAciaState& state;
    const tAciaWiring& wiring;
    const tPluginHost& host;
    IModemSend& hub;
};

} // namespace dialbox

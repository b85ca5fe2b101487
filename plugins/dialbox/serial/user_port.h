#pragma once

#include "engine/core/flags.h"
#include "plugins/dialbox/serial/interfaces.h"
#include "plugins/dialbox/serial/modem_buffer.h"

namespace dialbox {

// The levels are named as the computer sees them.
enum class LineFlag : uint32_t {
    rxd = 1 << 0,
    txd = 1 << 1,
    rts = 1 << 2,
    dtr = 1 << 3,
    ctsGiven = 1 << 4,
    dsrGiven = 1 << 5,
    active = 1 << 16,
    receivingFrame = 1 << 17
};
void enableFlags(LineFlag);

enum class Parity : uint32_t { none, odd, even, mark, space };
enum class Handshake : uint32_t { software, hardware };

// Everything the line remembers, with its power-on values, laid out as a snapshot stores it.
// "rx" is the direction from the computer, "tx" the one towards it.
struct tUserPortState {
    static constexpr uint32_t minDataBits = 5;
    static constexpr uint32_t maxDataBits = 8;
    static constexpr uint32_t maxStopBits = 2;
    static constexpr int32_t shiftWidth = 16;

    TFlags<LineFlag> lineFlags = LineFlag::rxd;
    int32_t cyclesPerBit = 821; // 1200 baud
    uint32_t eolByte = 0;       // With 0, every byte leaves on its own.
    Parity parity = Parity::none;
    uint32_t stopBits = 1;
    uint32_t dataBits = 8;
    Handshake handshake = Handshake::software;
    uint32_t lastLines = 0xFFFF;
    uint32_t outputLines = 0;

    int32_t rxBitCount = 0;
    tModemBuffer fromComputer;
    int32_t rxPhase = 0;
    uint16_t rxShift = 0; // The last `rxBitCount` samples; the newest is the top bit.
    uint16_t rxPadding = 0;

    int32_t txBitsLeft = 0;
    tModemBuffer toComputer;
    int32_t txPhase = 0;
    uint16_t txShift = 0; // The rest of the frame being sent; the next level is the bottom bit.
    uint16_t txPadding = 0;

    // Takes over the two bytes with which a program opens the operating system's RS232 device.
    void applyKernalBytes(uint8_t control, uint8_t command);
};

// The far end of the RS232 line that the computer bit-bangs on its user port. All its timing comes
// from `setUserPort`, and nothing moves until the computer has raised RTS. The state belongs to the
// caller, who may change it at will.
class C232 final : public IModemRecv {
public:
    C232(tUserPortState& state, IModemSend& hub) : state(state), hub(hub) {}

    // The lines are sets of emxUserPort bits. A call moves at most one bit each way.
    uint32_t getUserPort() const { return state.outputLines; }
    void setUserPort(uint32_t lines, uint32_t cycles);

    void clock(uint32_t) override {}
    size_t receive(std::span<const uint8_t> bytes) override;

private:
    void drive(uint32_t lines, LineFlag level);
    void sampleTxd(uint32_t cycles);
    void gather(uint8_t byte);
    void shiftRxd(uint32_t cycles);

    tUserPortState& state;
    IModemSend& hub;
};

} // namespace dialbox

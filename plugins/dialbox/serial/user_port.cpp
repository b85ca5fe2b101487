#include "plugins/dialbox/serial/user_port.h"

#include "plugins/dialbox/serial/cycles.h"
#include "plugins/interface/korvane_plugin.h"

namespace dialbox {
namespace {

constexpr uint32_t rememberedLines = 0x7FFF;

// The pause before each frame, as a fraction of a bit, lets the computer find the start bit.
constexpr int32_t pausesPerBit = 20;

constexpr uint32_t lowBits(uint32_t count)
{
    return (uint32_t{1} << count) - 1;
}

// Where the parts of a frame lie. Bit 0 is the start bit, and the data bits follow it.
struct tFrameLayout {
    explicit tFrameLayout(const tUserPortState& state)
        : parityAt(1 + state.dataBits), stopAt(parityAt + (state.parity != Parity::none)),
          length(stopAt + state.stopBits), stopMask(lowBits(state.stopBits) << stopAt)
    {}

    uint32_t parityAt;
    uint32_t stopAt;
    uint32_t length;
    uint32_t stopMask;
};

// Odd and even parity are not computed: any bit is accepted, and a 1 is sent.
bool parityOk(Parity parity, bool bit)
{
    return bit ? parity != Parity::space : parity != Parity::mark;
}

uint16_t encodeFrame(const tUserPortState& state, uint8_t byte)
{
    const tFrameLayout frame(state);
    const uint32_t parityBit = state.parity != Parity::none && state.parity != Parity::space;
    return static_cast<uint16_t>(frame.stopMask | parityBit << frame.parityAt | byte << 1);
}

enum class Frame { unfinished, invalid, complete };

// Judges `count` samples, the oldest of which is bit 0 of the window.
Frame decodeFrame(const tUserPortState& state, uint32_t window, uint32_t count)
{
    const tFrameLayout frame(state);
    if (window & 1)
        return Frame::invalid;
    if (count > frame.parityAt && !parityOk(state.parity, window >> frame.parityAt & 1))
        return Frame::invalid;
    if (count < frame.length)
        return Frame::unfinished;
    return (window & frame.stopMask) == frame.stopMask ? Frame::complete : Frame::invalid;
}

} // namespace

void tUserPortState::applyKernalBytes(uint8_t control, uint8_t command)
{
    constexpr int32_t cyclesPerSecond = 985249;
    constexpr int32_t baudRates[] = {0,    50,   75,   110,  135,  150,  300,  600,
                                     1200, 1800, 2400, 2400, 2400, 2400, 2400, 2400};
    constexpr Parity parities[] = {Parity::odd, Parity::even, Parity::mark, Parity::space};

    const int32_t baud = baudRates[control & 0x0F];
    cyclesPerBit = baud == 0 ? 0 : cyclesPerSecond / baud;
    dataBits = maxDataBits - (control >> 5 & 0x03);
    stopBits = 1 + (control >> 7);
    handshake = command & 0x01 ? Handshake::hardware : Handshake::software;
    parity = command & 0x20 ? parities[command >> 6] : Parity::none;
    eolByte = 0;
}

void C232::setUserPort(uint32_t lines, uint32_t cycles)
{
    TFlags<LineFlag>& flags = state.lineFlags;
    flags.set(LineFlag::rts, lines & emxUserPortRts);
    flags.set(LineFlag::dtr, lines & emxUserPortDtr);
    flags.set(LineFlag::txd, lines & emxUserPortTransmit);
    if ((lines ^ state.lastLines) & rememberedLines)
        state.lastLines = lines;

    // CTS and DSR reach the computer one call after it asked for them, and then stay for good.
    drive(emxUserPortCts, LineFlag::ctsGiven);
    drive(emxUserPortDsr, LineFlag::dsrGiven);
    if (flags.has(LineFlag::dtr))
        flags.set(LineFlag::dsrGiven);
    if (flags.has(LineFlag::rts) && !flags.has(LineFlag::active))
        flags.set(LineFlag::active | LineFlag::ctsGiven);

    if (cycles != 0 && flags.has(LineFlag::active)) {
        sampleTxd(cycles);
        shiftRxd(cycles);
    }
    drive(emxUserPortReceive | emxUserPortReceiveEdge, LineFlag::rxd);
}

size_t C232::receive(std::span<const uint8_t> bytes)
{
    if (!state.toComputer.hasUnread() && state.txBitsLeft == 0) {
        state.toComputer.clear();
        state.txPhase = 0;
    }
    return state.toComputer.refill(bytes);
}

void C232::drive(uint32_t lines, LineFlag level)
{
    state.outputLines = (state.outputLines & ~lines) | (state.lineFlags.has(level) ? lines : 0);
}

void C232::sampleTxd(uint32_t cycles)
{
    // The edge of a start bit moves the samples to the middle of each bit.
    if (!state.lineFlags.hasAny(LineFlag::receivingFrame | LineFlag::txd)) {
        state.lineFlags.set(LineFlag::receivingFrame);
        state.rxPhase = state.cyclesPerBit / 2;
    }
    if (!periodElapsed(state.rxPhase, cycles, state.cyclesPerBit))
        return;

    const uint32_t sample = state.lineFlags.has(LineFlag::txd);
    state.rxShift = static_cast<uint16_t>(sample << (state.shiftWidth - 1) | state.rxShift >> 1);
    ++state.rxBitCount;

    const uint32_t window = state.rxShift >> (state.shiftWidth - state.rxBitCount);
    switch (decodeFrame(state, window, state.rxBitCount)) {
    case Frame::unfinished:
        break;
    case Frame::invalid:
        // Dropping the oldest sample slides the window on towards the next start bit.
        --state.rxBitCount;
        break;
    case Frame::complete:
        state.lineFlags.clear(LineFlag::receivingFrame);
        state.rxBitCount -= tFrameLayout(state).length;
        state.rxShift = 0;
        gather(static_cast<uint8_t>(window >> 1 & lowBits(state.dataBits)));
        break;
    }
}

// Collects a line for the hub; a full buffer counts as one. Hardware handshake is not supported,
// and passes nothing on.
void C232::gather(uint8_t byte)
{
    tModemBuffer& line = state.fromComputer;
    if (line.length < tModemBuffer::fillLimit)
        line.append(byte);

    const bool lineEnds =
        state.eolByte == 0 || byte == state.eolByte || line.length == tModemBuffer::fillLimit;
    if (lineEnds && state.handshake == Handshake::software) {
        hub.send(line.contents());
        line.clear();
    }
}

void C232::shiftRxd(uint32_t cycles)
{
    if (!periodElapsed(state.txPhase, cycles, state.cyclesPerBit))
        return;

    if (state.txBitsLeft > 0) {
        state.lineFlags.set(LineFlag::rxd, state.txShift & 1);
        state.txShift >>= 1;
        --state.txBitsLeft;
    }
    if (state.txBitsLeft == 0 && state.toComputer.hasUnread()) {
        state.txShift = encodeFrame(state, state.toComputer.take());
        state.txBitsLeft = static_cast<int32_t>(tFrameLayout(state).length);
        state.txPhase = -(state.cyclesPerBit / pausesPerBit);
    }
}

} // namespace dialbox

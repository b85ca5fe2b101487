#include "plugins/dialbox/serial/acia.h"

#include "plugins/dialbox/serial/cycles.h"

namespace dialbox {
namespace {

enum class Register { data, status, command, control, extendedSpeed = 7 };

// The bits of the status register.
constexpr uint8_t receiveFull = 0x08;
constexpr uint8_t transmitEmpty = 0x10;
constexpr uint8_t interruptPending = 0x80;

// The command register: one pattern enables the interrupts of both directions.
constexpr uint8_t interruptModeMask = 0x03;
constexpr uint8_t interruptsEnabled = 0x01;

// The control register selects a speed, or with 0 leaves that to the extended-speed register.
constexpr uint8_t speedMask = 0x0F;
constexpr int32_t baudRates[] = {0,    75,   110,  135,  150,  300,   600,   1200,
                                 2400, 3600, 4800, 7200, 9600, 14400, 19200, 38400};

constexpr uint8_t extendedSpeedMask = 0x03;
constexpr uint8_t extendedSpeedInUse = 0x04;
constexpr uint8_t extendedSpeedUnusedBits = 0xF8;
constexpr int32_t extendedBaudRates[] = {230400, 115200, 57600, 28800};

constexpr int32_t cyclesPerSecond = 1000000;
constexpr int32_t bitsPerFrame = 10;

} // namespace

uint8_t CAcia::readRegister(unsigned number)
{
    switch (static_cast<Register>(number)) {
    case Register::data:
        state.status &= ~receiveFull;
        return state.receiveLatch;
    case Register::status: {
        const uint8_t status = state.status;
        releaseInterrupt();
        return status;
    }
    case Register::command:
        return state.command;
    case Register::control:
        return state.control;
    case Register::extendedSpeed:
        return extendedSpeedUnusedBits | (usesExtendedSpeed() ? extendedSpeedInUse : 0) |
               (state.extendedSpeed & extendedSpeedMask);
    }
    return plugin::openBus;
}

void CAcia::writeRegister(unsigned number, uint8_t value)
{
    switch (static_cast<Register>(number)) {
    case Register::data:
        state.transmitLatch = value;
        state.status &= ~transmitEmpty;
        break;
    case Register::status:
        reset();
        break;
    case Register::command:
        state.command = value;
        break;
    case Register::control:
        state.control = value;
        updateSpeed();
        break;
    case Register::extendedSpeed:
        if (usesExtendedSpeed()) {
            state.extendedSpeed = value & extendedSpeedMask;
            updateSpeed();
        }
        break;
    }
}

void CAcia::clock(uint32_t cycles)
{
    if (!periodElapsed(state.cycleAccumulator, cycles, state.cyclesPerByte) ||
        state.cyclesPerByte == 0)
        return;

    // A byte that the computer has not read in time is overwritten.
    if (state.receiveBuffer.hasUnread()) {
        state.receiveLatch = state.receiveBuffer.take();
        signal(receiveFull);
    }

    // Only a snapshot can leave the buffer full.
    if (state.transmitBuffer.length == tModemBuffer::capacity)
        flushLine();
    if (!(state.status & transmitEmpty))
        transmitByte();
}

size_t CAcia::receive(std::span<const uint8_t> bytes)
{
    if (!state.receiveBuffer.hasUnread())
        state.receiveBuffer.clear();
    return state.receiveBuffer.refill(bytes);
}

void CAcia::reset()
{
    state.receiveBuffer.clear();
    state.transmitBuffer.clear();
    state.receiveLatch = 0;
    state.transmitLatch = 0;
    releaseInterrupt();
    state.status = transmitEmpty;
}

bool CAcia::usesExtendedSpeed() const
{
    return (state.control & speedMask) == 0;
}

void CAcia::updateSpeed()
{
    const int32_t baud = usesExtendedSpeed()
                             ? extendedBaudRates[state.extendedSpeed & extendedSpeedMask]
                             : baudRates[state.control & speedMask];
    state.cyclesPerByte = cyclesPerSecond / baud * bitsPerFrame;
}

// A full buffer counts as a line, or a terminal that never sends the end-of-line byte would stall
// for good.
void CAcia::transmitByte()
{
    state.transmitBuffer.append(state.transmitLatch);
    if (state.eolByte == 0 || state.transmitLatch == state.eolByte ||
        state.transmitBuffer.length == tModemBuffer::capacity)
        flushLine();
    signal(transmitEmpty);
}

void CAcia::flushLine()
{
    hub.send(state.transmitBuffer.contents());
    state.transmitBuffer.clear();
}

// Sets a status bit. If that is news to the computer, it is interrupted.
void CAcia::signal(uint8_t statusBit)
{
    const bool news = !(state.status & (statusBit | interruptPending));
    state.status |= statusBit;
    if (news && (state.command & interruptModeMask) == interruptsEnabled) {
        state.status |= interruptPending;
        host.setInterruptLine(static_cast<int>(wiring.aciaInterrupt), true);
    }
}

void CAcia::releaseInterrupt()
{
    if (state.status & interruptPending) {
        state.status &= ~interruptPending;
        host.setInterruptLine(static_cast<int>(wiring.aciaInterrupt), false);
    }
}

} // namespace dialbox

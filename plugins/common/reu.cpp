#include "plugins/common/reu.h"

#include "plugins/common/host_record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace plugin {

namespace {

enum Register : uint16_t {
    statusRegister,
    commandRegister,
    c64AddressLow,
    c64AddressHigh,
    reuAddressLow,
    reuAddressHigh,
    bankRegister,
    lengthLow,
    lengthHigh,
    interruptMaskRegister,
    addressControlRegister
};

constexpr std::array<uint8_t, addressControlRegister + 1> powerOnValues = {
    0x10, 0x10, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0x1F, 0x3F};

// The command register.
enum class Operation { stash, fetch, swap, verify };
constexpr uint8_t operationBits = 0x03;
constexpr uint8_t immediateBit = 0x10;
constexpr uint8_t autoloadBit = 0x20;
constexpr uint8_t executeBit = 0x80;

// The status register. The interrupt mask enables the upper three by the same bits.
constexpr uint8_t largeChipsBit = 0x10;
constexpr uint8_t verifyErrorBit = 0x20;
constexpr uint8_t endOfBlockBit = 0x40;
constexpr uint8_t interruptBit = 0x80;
constexpr uint8_t eventBits = verifyErrorBit | endOfBlockBit | interruptBit;

// The address control register.
constexpr uint8_t fixReuAddressBit = 0x40;
constexpr uint8_t fixC64AddressBit = 0x80;

constexpr uint32_t smallMemorySize = 0x80000;
constexpr uint16_t triggerAddress = 0xFF00;

// The absolute-address instructions that start an armed transfer. Loads, compares and BIT do not.
constexpr uint8_t triggerOpcodes[] = {
    0x8D, 0x8E, 0x8C, 0x8F,             // STA STX STY SAX
    0x0E, 0x4E, 0x2E, 0x6E, 0xEE, 0xCE, // ASL LSR ROL ROR INC DEC
    0x0F, 0x4F, 0x2F, 0x6F, 0xEF, 0xCF, // SLO SRE RLA RRA ISC DCP
    0x0D, 0x4D, 0x2D, 0x6D, 0xED,       // ORA EOR AND ADC SBC
};

constexpr bool hasAll(uint32_t value, uint32_t bits)
{
    return (value & bits) == bits;
}

// Whether the configuration has the wide bank register and does not narrow it by the given bit.
constexpr bool staysWide(uint32_t config, uint32_t narrowingBit)
{
    return (config & (CReu::fiveBitBank | narrowingBit)) == CReu::fiveBitBank;
}

constexpr uint8_t bankMask(bool wide)
{
    return wide ? 0x1F : 0x07;
}

// Answers the register with the other half of a 16-bit counter, or `number` if there is none.
constexpr uint16_t otherHalf(uint16_t number)
{
    switch (number) {
    case c64AddressLow:
    case reuAddressLow:
    case lengthLow:
        return number + 1;
    case c64AddressHigh:
    case reuAddressHigh:
    case lengthHigh:
        return number - 1;
    default:
        return number;
    }
}

template <typename Counter>
void setByte(Counter& counter, int index, uint8_t value)
{
    const int shift = index * 8;
    counter = static_cast<Counter>((counter & ~(0xFFu << shift)) | uint32_t{value} << shift);
}

constexpr uint8_t byteOf(uint32_t counter, int index)
{
    return static_cast<uint8_t>(counter >> index * 8);
}

// The three counters lie side by side in the state, the REU address in the upper half. Stored as
// one word, they are kept current by one store a byte.
constexpr size_t countersOffset = offsetof(tReuState, c64Address);
static_assert(offsetof(tReuState, transferLength) == countersOffset + 2);
static_assert(offsetof(tReuState, reuAddress) == countersOffset + 4);
static_assert(std::endian::native == std::endian::little);

uint64_t loadCounters(const tReuState& state)
{
    uint64_t counters;
    std::memcpy(&counters, reinterpret_cast<const uint8_t*>(&state) + countersOffset,
                sizeof counters);
    return counters;
}

void storeCounters(tReuState& state, uint64_t counters)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&state) + countersOffset, &counters, sizeof counters);
}

} // namespace

CReu::CReu(uint32_t config, const tPluginHost& host, CRamImage& image)
    : host(host), image(image), config(config),
      memorySize(staysWide(config, wrapsAt512K) ? CRamImage::size : smallMemorySize)
{
    reset();
}

void CReu::reset()
{
    transferring = false;
    state.registerImage.fill(openBus);
    std::ranges::copy(powerOnValues, state.registerImage.begin());
    for (uint16_t number = 0; number < powerOnValues.size(); ++number)
        loadRegister(number);
}

bool CReu::isDamagedState(std::span<const uint8_t> block)
{
    tReuState stored;
    if (block.size() != sizeof stored)
        return false;
    std::memcpy(&stored, block.data(), sizeof stored);
    return stored.reuAddress >= CRamImage::size;
}

const uint8_t* CReu::statePointer() const
{
    return reinterpret_cast<const uint8_t*>(&state);
}

// A block of another length leaves the registers as they are, but its snapshot restores the image
// all the same, so the transfer ends either way.
void CReu::loadState(std::span<const uint8_t> block)
{
    if (isDamagedState(block))
        return;
    transferring = false;
    if (block.size() == sizeof state)
        std::memcpy(&state, block.data(), sizeof state);
}

void CReu::writeRegister(uint16_t number, uint8_t value, bool fromCpu)
{
    number %= registerCount;
    if (number > addressControlRegister || (fromCpu && transferring))
        return;

    state.registerImage[number] = value;
    loadRegister(number);
    // The computer always loads a whole counter, so the other half returns to its written value.
    if (fromCpu)
        loadRegister(otherHalf(number));

    if (number == commandRegister && hasAll(value, executeBit | immediateBit))
        execute();
}

// Moves a register's written value to where it takes effect.
void CReu::loadRegister(uint16_t number)
{
    const uint8_t value = state.registerImage[number];
    switch (number) {
    case commandRegister:
        state.command = value;
        break;
    case c64AddressLow:
    case c64AddressHigh:
        setByte(state.c64Address, number - c64AddressLow, value);
        break;
    case reuAddressLow:
    case reuAddressHigh:
        setByte(state.reuAddress, number - reuAddressLow, value);
        break;
    case bankRegister:
        setByte(state.reuAddress, 2, value & bankMask(hasAll(config, fiveBitBank)));
        break;
    case lengthLow:
    case lengthHigh:
        setByte(state.transferLength, number - lengthLow, value);
        break;
    case interruptMaskRegister:
        state.interruptMask = value;
        break;
    case addressControlRegister:
        state.addressControl = value;
        break;
    }
}

uint8_t CReu::readRegister(uint16_t number, bool peek)
{
    number %= registerCount;
    switch (number) {
    case statusRegister:
        return readStatus(peek || transferring);
    case commandRegister:
        return state.command;
    case c64AddressLow:
    case c64AddressHigh:
        return byteOf(state.c64Address, number - c64AddressLow);
    case reuAddressLow:
    case reuAddressHigh:
        return byteOf(state.reuAddress, number - reuAddressLow);
    case bankRegister:
        return readBank();
    case lengthLow:
    case lengthHigh:
        return byteOf(state.transferLength, number - lengthLow);
    // Bits without a function read as 1.
    case interruptMaskRegister:
        return state.interruptMask | uint8_t(~eventBits);
    case addressControlRegister:
        return state.addressControl | uint8_t(~(fixC64AddressBit | fixReuAddressBit));
    default:
        return state.registerImage[number];
    }
}

uint8_t CReu::readStatus(bool peek)
{
    const uint8_t value = (state.status & eventBits) | largeChipsBit;
    if (!peek) {
        // The line is released whether or not this unit had raised it.
        state.status = 0;
        host.setInterruptLine(emxLineIrq, false);
    }
    return value;
}

uint8_t CReu::readBank() const
{
    return byteOf(state.reuAddress, 2) | uint8_t(~bankMask(staysWide(config, readsThreeBankBits)));
}

void CReu::clock(uint32_t)
{
    const bool armed = (state.command & (executeBit | immediateBit)) == executeBit;
    if (armed && instructionAccessesTrigger())
        execute();
}

// The unit does not watch $FF00. It looks at the instruction that the processor stands at.
bool CReu::instructionAccessesTrigger() const
{
    const std::optional<int32_t> programCounter = intVariable(host, "cpu_program");
    if (!programCounter)
        return false;

    const auto peek = [&](uint32_t offset) {
        return readComputer(static_cast<uint16_t>(*programCounter + offset), true);
    };
    if (std::ranges::count(triggerOpcodes, peek(0)) == 0)
        return false;
    const uint8_t low = peek(1);
    const uint8_t high = peek(2);
    return (high << 8 | low) == triggerAddress;
}

uint8_t CReu::readComputer(uint16_t address, bool peek) const
{
    uint8_t value = openBus;
    host.readByte(address, &value, peek);
    return value;
}

// Runs `step` for each pair of addresses, until the length is used up or a step answers other than
// `completed`. Each way of stepping the two addresses gets a loop of its own.
template <typename Step>
CReu::Outcome CReu::transfer(Step step)
{
    const bool fixesC64Address = hasAll(state.addressControl, fixC64AddressBit);
    const bool fixesReuAddress = hasAll(state.addressControl, fixReuAddressBit);
    if (fixesC64Address)
        return fixesReuAddress ? transferInRuns<0, 0>(step) : transferInRuns<0, 1>(step);
    return fixesReuAddress ? transferInRuns<1, 0>(step) : transferInRuns<1, 1>(step);
}

// The transfer goes in runs within which neither address wraps. The counters are kept current,
// since a callback can read them: a transfer over the unit's own registers does, and so does a
// snapshot taken in passing. Past its first byte, a run steps them by one addition to the word
// that holds all three, which no field carries out of, and its step is told that it follows the
// first. The wrap and the length that stays at 1 are set right behind a run, before any callback.
template <uint16_t c64Stride, uint32_t reuStride, typename Step>
CReu::Outcome CReu::transferInRuns(Step step)
{
    // The REU address wraps within its block, from the block's end back to its start.
    const uint32_t blockEnd = (state.reuAddress & ~(memorySize - 1)) + memorySize;
    constexpr uint64_t counterStep = c64Stride - (uint64_t{1} << 16) + (uint64_t{reuStride} << 32);
    constexpr uint32_t c64Last = UINT16_MAX;

    // The length counts down to 1 and stays there, so 0 stands for 65536.
    uint32_t remaining = state.transferLength == 0 ? 0x10000 : state.transferLength;
    for (;;) {
        uint32_t runLength = remaining;
        if constexpr (reuStride != 0)
            runLength = std::min(runLength, blockEnd - state.reuAddress);
        // Short of the computer's address wrapping, which would carry into the length.
        if constexpr (c64Stride != 0)
            runLength = std::min(runLength, std::max<uint32_t>(1, c64Last - state.c64Address));

        Outcome outcome = step(state.c64Address, state.reuAddress, std::false_type{});
        if (outcome == Outcome::abandoned)
            return outcome;
        state.c64Address += c64Stride;
        state.reuAddress += reuStride;
        state.transferLength = static_cast<uint16_t>(remaining - 1);

        uint64_t counters = loadCounters(state);
        const uint64_t runEnd = counters + (runLength - 1) * counterStep;
        while (outcome == Outcome::completed && counters != runEnd) {
            outcome = step(static_cast<uint16_t>(counters), static_cast<uint32_t>(counters >> 32),
                           std::true_type{});
            if (outcome == Outcome::abandoned)
                return outcome;
            storeCounters(state, counters += counterStep);
        }

        remaining = state.transferLength;
        if (state.reuAddress == blockEnd)
            state.reuAddress -= memorySize;
        if (remaining == 0) {
            state.transferLength = 1;
            return outcome;
        }
        if (outcome == Outcome::mismatch)
            return outcome;
    }
}

// Each step asks whether the transfer still runs after every callback, before it touches anything:
// the memories may by then be those of a restored snapshot. Its answer spares the loop asking again
// behind the step's stores, which the compiler cannot tell apart from the flag.
CReu::Outcome CReu::runOperation()
{
    CRamImage::TCursor memory(image);
    // After the first byte of a run, the touched span starts at or below the REU address.
    const auto store = [&](uint32_t offset, uint8_t value, auto risingRun) {
        if constexpr (decltype(risingRun)::value)
            memory.writeAbove(offset, value);
        else
            memory.write(offset, value);
    };

    switch (static_cast<Operation>(state.command & operationBits)) {
    case Operation::stash:
        return transfer([&](uint16_t address, uint32_t offset, auto risingRun) {
            const uint8_t value = readComputer(address);
            if (!transferring)
                return Outcome::abandoned;
            store(offset, value, risingRun);
            return Outcome::completed;
        });
    case Operation::fetch:
        return transfer([&](uint16_t address, uint32_t offset, auto) {
            host.writeByte(address, memory.read(offset));
            return transferring ? Outcome::completed : Outcome::abandoned;
        });
    case Operation::swap:
        // Behind its two callbacks a swap measured slower with the check of the span's end alone
        // than with the plain write's.
        return transfer([&](uint16_t address, uint32_t offset, auto) {
            const uint8_t value = readComputer(address);
            if (!transferring)
                return Outcome::abandoned;
            host.writeByte(address, memory.read(offset));
            if (!transferring)
                return Outcome::abandoned;
            memory.write(offset, value);
            return Outcome::completed;
        });
    case Operation::verify:
        break;
    }
    return transfer([&](uint16_t address, uint32_t offset, auto) {
        const uint8_t value = readComputer(address);
        if (!transferring)
            return Outcome::abandoned;
        return value == memory.read(offset) ? Outcome::completed : Outcome::mismatch;
    });
}

void CReu::execute()
{
    if (transferring)
        return;

    transferring = true;
    const Outcome outcome = runOperation();
    if (outcome == Outcome::abandoned)
        return;
    transferring = false;

    // A verify error in the last two bytes leaves a length of 1 too, and counts as both.
    const bool endOfBlock = state.transferLength == 1;
    if (hasAll(state.command, autoloadBit)) {
        for (uint16_t number = c64AddressLow; number <= lengthHigh; ++number)
            loadRegister(number);
    }
    state.command = (state.command & ~executeBit) | immediateBit;

    if (outcome == Outcome::mismatch)
        report(verifyErrorBit);
    if (endOfBlock)
        report(endOfBlockBit);
}

void CReu::report(uint8_t event)
{
    state.status |= event;
    if (hasAll(state.interruptMask, interruptBit | event)) {
        state.status |= interruptBit;
        host.setInterruptLine(emxLineIrq, true);
    }
}

} // namespace plugin

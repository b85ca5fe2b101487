#pragma once

#include <cstdint>
#include <span>

namespace plugin {

// The two pages through which the computer reaches an expansion cartridge.
constexpr uint16_t expansionStart = 0xDE00;
constexpr uint16_t expansionLength = 0x200;
constexpr uint16_t expansionSecondPage = 0xDF00;

// What a read answers where no device drives the bus.
constexpr uint8_t openBus = 0xFF;

// A memory expansion with registers, as a plugin drives it.
class IRamModule {
public:
    static constexpr uint16_t registerCount = 32;

    virtual ~IRamModule() = default;

    // Returns the registers to their power-on values.
    virtual void reset() = 0;

    // To be called for each EMX_Calc.
    virtual void clock(uint32_t cycles) = 0;

    // The registers repeat, so an address serves as `number`. `fromCpu` marks a write of the
    // emulated computer; a read with `peek` has no side effects.
    virtual void writeRegister(uint16_t number, uint8_t value, bool fromCpu) = 0;
    virtual uint8_t readRegister(uint16_t number, bool peek) = 0;

    // Answers as EMX_InitCartridge does.
    virtual const uint8_t* initCartridge(int* /*mode*/, int* /*flag*/) { return nullptr; }

    // The block that snapshots store for the module.
    virtual const uint8_t* statePointer() const = 0;
    virtual uint32_t stateSize() const = 0;

    // Takes such a block back. One of another length, or a damaged one, changes nothing.
    virtual void loadState(std::span<const uint8_t> block) = 0;
};

} // namespace plugin

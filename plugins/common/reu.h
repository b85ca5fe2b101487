#pragma once

#include "plugins/common/ram_image.h"
#include "plugins/common/ram_module.h"
#include "plugins/interface/korvane_plugin.h"

#include <array>
#include <bit>

namespace plugin {

// The unit's registers and counters. Snapshots store these bytes as they lie.
struct tReuState {
    // The values last written. The counters below run on during a transfer; these do not.
    std::array<uint8_t, IRamModule::registerCount> registerImage;
    uint16_t c64Address;
    uint16_t transferLength;
    uint32_t reuAddress;
    uint8_t command;
    uint8_t status;
    uint8_t interruptMask;
    uint8_t addressControl;
};

static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(tReuState) == 44);
static_assert(offsetof(tReuState, c64Address) == 32);
static_assert(offsetof(tReuState, transferLength) == 34);
static_assert(offsetof(tReuState, reuAddress) == 36);
static_assert(offsetof(tReuState, command) == 40);
static_assert(offsetof(tReuState, addressControl) == 43);

// A RAM expansion unit of the 1750 type: a DMA controller that copies, swaps or compares blocks
// between the computer's memory and a RAM image. A transfer takes no emulated time; it is over when
// the call that started it returns.
//
// The host's callbacks may lead back here in the middle of a transfer. The computer's writes are
// then ignored and its reads act as peeks, while `reset`, `loadState` and `abandonTransfer` end the
// transfer.
class CReu final : public IRamModule {
public:
    // The bits of the configuration word. The last two narrow a 2 MB unit down again.
    static constexpr uint32_t fiveBitBank = 0x001;
    static constexpr uint32_t wrapsAt512K = 0x100;
    static constexpr uint32_t readsThreeBankBits = 0x200;

    static constexpr uint32_t config512K = 0;
    static constexpr uint32_t config2M = fiveBitBank | wrapsAt512K | readsThreeBankBits;

    // The host record and the image must outlive the unit, which uses neither before its first
    // register access.
    CReu(uint32_t config, const tPluginHost& host, CRamImage& image);

    // Whether a stored state block points outside the image, which discredits its whole snapshot.
    // A block of another length is not damaged: it is skipped.
    static bool isDamagedState(std::span<const uint8_t> block);

    // Keeps the status register.
    void reset() override;
    // Ends a transfer that is under way, for a host that switches the unit off in one of its
    // callbacks; the registers stay as they are.
    void abandonTransfer() { transferring = false; }
    void clock(uint32_t cycles) override;
    void writeRegister(uint16_t number, uint8_t value, bool fromCpu) override;
    uint8_t readRegister(uint16_t number, bool peek) override;
    const uint8_t* statePointer() const override;
    uint32_t stateSize() const override { return sizeof state; }
    void loadState(std::span<const uint8_t> block) override;

private:
    enum class Outcome { completed, mismatch, abandoned };

    void loadRegister(uint16_t number);
    uint8_t readStatus(bool peek);
    uint8_t readBank() const;
    bool instructionAccessesTrigger() const;
    uint8_t readComputer(uint16_t address, bool peek = false) const;

    void execute();
    Outcome runOperation();
    template <typename Step>
    Outcome transfer(Step step);
    template <uint16_t c64Stride, uint32_t reuStride, typename Step>
    Outcome transferInRuns(Step step);
    void report(uint8_t event);

    const tPluginHost& host;
    CRamImage& image;
    const uint32_t config;
    const uint32_t memorySize; // The REU address wraps within blocks of this size.
    tReuState state{};
    bool transferring = false;
};

} // namespace plugin

#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace memvault {

// The numbers are stored in snapshots, and are the indices of the setting's options.
enum class RamMode : uint32_t { none, reu512K, reu2M, geoRam };
constexpr uint32_t ramModeCount = 4;

// The plugin's block of a machine snapshot. The bytes are only referred to.
struct tRamSnapshot {
    // Answers nothing for a block that is not ours, is cut short or does not fit the image. The
    // module's state is not looked into.
    static std::optional<tRamSnapshot> read(std::span<const uint8_t> block);

    uint32_t size() const;
    // The block must have room for size() bytes.
    void write(std::span<uint8_t> block) const;

    RamMode mode;
    std::span<const uint8_t> moduleState;
    uint32_t sliceStart;
    std::span<const uint8_t> slice;
};

} // namespace memvault

#pragma once

#include "plugins/dialbox/modem_state.h"

#include <optional>
#include <span>

namespace dialbox {

// The plugin's block in a machine snapshot. The spans are not owned.
struct tSnapshot {
    uint32_t pluginFlags = 0;
    std::span<const uint8_t> reuState;
    uint32_t sliceStart = 0;
    std::span<const uint8_t> slice;
    tModemState modem;
};

// Answers the size of the block, and writes it if the buffer has that much room.
uint32_t writeSnapshot(const tSnapshot& snapshot, std::span<uint8_t> buffer);

// Answers nothing for a block that is truncated or holds a value that is not safe to run with. A
// record of another length than ours comes from another version, and `current` stands in for it.
std::optional<tSnapshot> readSnapshot(std::span<const uint8_t> block, const tModemState& current);

} // namespace dialbox

#include "plugins/memvault/snapshot.h"

#include "engine/core/byte_order.h"
#include "plugins/common/ram_image.h"

namespace memvault {

namespace {

constexpr uint32_t magic = 0xDE4B7A89;
constexpr uint32_t headerSize = 24;

} // namespace

std::optional<tRamSnapshot> tRamSnapshot::read(std::span<const uint8_t> block)
{
    TByteReader reader(block);
    if (block.size() <= headerSize || reader.little<uint32_t>() != magic)
        return std::nullopt;

    const auto mode = reader.little<uint32_t>();
    reader.skip(sizeof(uint32_t));
    const auto stateLength = reader.little<uint32_t>();
    const auto sliceLength = reader.little<uint32_t>();
    const auto sliceStart = reader.little<uint32_t>();
    const auto moduleState = reader.bytes(stateLength);
    const auto slice = reader.bytes(sliceLength);
    if (!reader.ok() || mode >= ramModeCount || !plugin::CRamImage::holds(sliceStart, sliceLength))
        return std::nullopt;
    return tRamSnapshot{RamMode{mode}, moduleState, sliceStart, slice};
}

uint32_t tRamSnapshot::size() const
{
    return static_cast<uint32_t>(headerSize + moduleState.size() + slice.size());
}

void tRamSnapshot::write(std::span<uint8_t> block) const
{
    constexpr uint32_t unused = 0;
    const uint32_t header[] = {magic,
                               static_cast<uint32_t>(mode),
                               unused,
                               static_cast<uint32_t>(moduleState.size()),
                               static_cast<uint32_t>(slice.size()),
                               sliceStart};
    static_assert(sizeof header == headerSize);

    uint8_t* next = block.data();
    for (const uint32_t field : header) {
        storeLittle(next, field);
        next += sizeof field;
    }
    next = std::ranges::copy(moduleState, next).out;
    std::ranges::copy(slice, next);
}

} // namespace memvault

/*
 * Reads a control packet from its big-endian fields, in the order magic, version, command and
 * argument.
 */
#include "plugins/reelcast/remote/control_packet.h"

#include "engine/core/byte_order.h"

namespace reelcast {
namespace {

constexpr uint16_t packetMagic = 0x1221;
constexpr uint16_t packetVersion = 1;

} // namespace

std::optional<tControlPacket> parseControlPacket(std::span<const uint8_t> datagram)
{
    TByteReader reader(datagram);
    const auto magic = reader.big<uint16_t>();
    const auto version = reader.big<uint16_t>();
    const auto command = reader.big<Command>();
    const auto argument = reader.big<uint32_t>();
    // One check after all the reads also refuses a datagram that ended early. No command above
    // `joystick` gets through to the callers.
    if (!reader.ok() || magic != packetMagic || version != packetVersion ||
        command > Command::joystick)
        return std::nullopt;
    return tControlPacket{command, argument};
}

} // namespace reelcast

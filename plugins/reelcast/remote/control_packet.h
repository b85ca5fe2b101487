#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace reelcast {

enum class Command : uint32_t { leave, join, key, joystick };

// What a UDP client sends us.
struct tControlPacket {
    Command command;
    uint32_t argument;
};

// Nothing for a datagram that is too short, not ours, or of an unknown version or command.
std::optional<tControlPacket> parseControlPacket(std::span<const uint8_t> datagram);

} // namespace reelcast

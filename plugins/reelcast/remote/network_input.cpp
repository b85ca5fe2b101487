#include "plugins/reelcast/remote/network_input.h"

#include <utility>

namespace reelcast {
namespace {

constexpr uint32_t cyclesPerStep = 10000;

// The argument of a key packet.
constexpr uint32_t keyCodeMask = 0xFFFFFF;
constexpr uint32_t keyPressed = 1u << 31;
constexpr uint32_t keyReleasesItself = 1u << 30;

// The argument of a joystick packet.
constexpr int joystickPortShift = 16;
constexpr uint32_t joystickStateMask = 0xFFFF;

} // namespace

void CNetworkInput::add(const tControlPacket& packet)
{
    const std::lock_guard lock(mutex);
    packets.push_back(packet);
}

void CNetworkInput::drop()
{
    const std::lock_guard lock(mutex);
    packets.clear();
    ++dropCount;
}

void CNetworkInput::advance(uint32_t cycles, const tPluginHost& host)
{
    inputCycles += cycles;
    if (inputCycles < cyclesPerStep)
        return;
    inputCycles = 0;

    // The lock is not held here, as a callback may enter the plugin again. A host that lets the
    // plugin go in one of them gets none of the rest.
    const uint32_t drops = dropCount;
    for (const auto [command, argument] : takePackets()) {
        if (dropCount != drops)
            return;
        if (command == Command::key)
            host.sendKey(argument & keyCodeMask, (argument & keyPressed) != 0);
        else
            host.sendJoystick(argument >> joystickPortShift, argument & joystickStateMask);
    }
}

// Leaves the releases that the packets ask for behind, ahead of whatever arrives next.
std::vector<tControlPacket> CNetworkInput::takePackets()
{
    const std::lock_guard lock(mutex);
    auto taken = std::exchange(packets, {});
    for (const auto [command, argument] : taken) {
        if (command == Command::key && (argument & keyReleasesItself))
            packets.push_back({Command::key, argument & keyCodeMask});
    }
    return taken;
}

} // namespace reelcast

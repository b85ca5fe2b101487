#pragma once

#include "plugins/interface/korvane_plugin.h"
#include "plugins/reelcast/remote/control_packet.h"

#include <mutex>
#include <vector>

namespace reelcast {

// The keys and joystick states of the UDP clients on their way to the host, which may be called
// only on its own thread.
class CNetworkInput {
public:
    // Takes a key or joystick packet, on any thread.
    void add(const tControlPacket& packet);

    // Forgets what has gathered, for a host that is letting the plugin go.
    void drop();

    // Lets emulated time pass; every 10,000 cycles the host gets what has gathered. With nothing
    // waiting it neither allocates nor calls the system.
    void advance(uint32_t cycles, const tPluginHost& host);

private:
    std::vector<tControlPacket> takePackets();

    std::mutex mutex;
    std::vector<tControlPacket> packets;
    uint64_t inputCycles = 0;
    uint32_t dropCount = 0; // Only the host's thread drops.
};

} // namespace reelcast

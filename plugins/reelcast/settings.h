#pragma once

#include "plugins/interface/korvane_plugin.h"

namespace reelcast {

constexpr int defaultVideoQuality = 48;

// What a recording is made with. A change applies from the next start.
struct tSettings {
    // Takes the frame rate and the picture size from the host, where it has them and they are not
    // 0.
    void readVariables(const tPluginHost& host);
    void readOptions(const tPluginHost& host);

    // The host's settings page. It always shows the first quality, whichever is in force.
    static void describe(tPluginConfig& config);
    void apply(const tPluginConfig& config);

    int videoQuality = defaultVideoQuality; // Theora's scale, 0 to 63.
    bool audio = false;
    uint32_t pixelWidth = 368;
    uint32_t pixelHeight = 270;
    uint32_t fps = 25;
};

} // namespace reelcast

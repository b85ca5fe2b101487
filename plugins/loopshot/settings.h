#pragma once

#include "plugins/loopshot/gif_writer.h"

namespace loopshot {

// The user's choices, as the host's settings page shows and changes them.
class CSettings {
public:
    void describe(tPluginConfig& config) const;

    // A choice that is none of its item's options leaves that setting as it was.
    void apply(const tPluginConfig& config);

    tGifOptions gifOptions() const;
    bool wantsWaveFile() const { return waveOn != 0; }

private:
    uint32_t repetitionsIndex = 7;
    uint32_t frameRateIndex = 1;
    uint32_t transparentSetting = 0;
    uint32_t waveOn = 1;
};

} // namespace loopshot

/*
 * Offers the recording choices to the host, takes back what was selected and turns it into GIF
 * options. The settings are kept as positions in the option lists, not as values.
 */
#include "plugins/loopshot/settings.h"

#include "plugins/common/config_items.h"

namespace loopshot {
namespace {

// Both tables must keep the order and length of the lists in `describe`: position 6 is shown as
// "100" and gives 100.
constexpr uint16_t loopCounts[] = {1, 2, 3, 4, 5, 10, 100, UINT16_MAX};
constexpr int frameRates[] = {25, 12, 6, 3};

} // namespace

void CSettings::describe(tPluginConfig& config) const
{
    using plugin::addConfigItem;
    config.count = 0;
    addConfigItem(config, "Repetitions", {"1", "2", "3", "4", "5", "10", "100", "infinite"},
                  repetitionsIndex);
    addConfigItem(config, "Frame Rate", {"25", "12", "6", "3"}, frameRateIndex);
    addConfigItem(config, "Transparent", {"OFF", "0", "1", "2", "3", "4", "5", "6"},
                  transparentSetting);
    addConfigItem(config, "Sound Wave File", {"Off", "On"}, waveOn);
}

void CSettings::apply(const tPluginConfig& config)
{
    // The option counts that come back are the host's word, so ours decide.
    tPluginConfig offered;
    describe(offered);

    size_t item = 0;
    // The order here must be that in which `describe` adds the items. A selection out of range
    // leaves its setting as it was.
    for (uint32_t* setting : {&repetitionsIndex, &frameRateIndex, &transparentSetting, &waveOn}) {
        if (config.items[item].selected < offered.items[item].optionCount)
            *setting = config.items[item].selected;
        ++item;
    }
}

tGifOptions CSettings::gifOptions() const
{
    tGifOptions options;
    options.loopCount = loopCounts[repetitionsIndex];
    options.rate = frameRates[frameRateIndex];
    // Position 0 is "OFF", so colours are shifted by one: "3" is position 4 and gives index 3.
    if (transparentSetting != 0)
        options.transparentIndex = static_cast<uint8_t>(transparentSetting - 1);
    return options;
}

} // namespace loopshot

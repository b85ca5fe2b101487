#include "plugins/reelcast/settings.h"

#include "engine/core/encoding.h"
#include "engine/core/number_text.h"
#include "plugins/common/config_items.h"
#include "plugins/common/host_record.h"

namespace reelcast {
namespace {

constexpr size_t qualityDigits = 2;
constexpr int offeredQualities[] = {defaultVideoQuality, 54, 63, 12};

// A host that lets the plugin go in one of these calls leaves it a record without callbacks.
void readVariable(const tPluginHost& host, const char* name, uint32_t& setting)
{
    if (!host.getVariable)
        return;
    if (const int32_t value = plugin::intVariable(host, name).value_or(0))
        setting = static_cast<uint32_t>(value);
}

} // namespace

void tSettings::readVariables(const tPluginHost& host)
{
    readVariable(host, "fps", fps);
    readVariable(host, "pixelWidth", pixelWidth);
    readVariable(host, "pixelHeight", pixelHeight);
}

void tSettings::readOptions(const tPluginHost& host)
{
    if (const auto text = plugin::textAfterOption(host, "--video-quality=")) {
        const int quality = parseInt(fromMultibyte(text->substr(0, qualityDigits)));
        videoQuality = quality < 1 ? defaultVideoQuality : quality;
    }
    if (!plugin::textAfterOption(host, "--no-audio"))
        audio = true;
}

void tSettings::describe(tPluginConfig& config)
{
    config.count = 0;
    plugin::addConfigItem(config, "Video Quality", {"Default", "High", "Max", "Low"}, 0);
}

void tSettings::apply(const tPluginConfig& config)
{
    if (const uint32_t selected = config.items[0].selected; selected < std::size(offeredQualities))
        videoQuality = offeredQualities[selected];
}

} // namespace reelcast

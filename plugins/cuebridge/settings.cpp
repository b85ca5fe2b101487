#include "plugins/cuebridge/settings.h"

#include "platform/encoding.h"
#include "plugins/common/config_items.h"

#include <algorithm>
#include <vector>

namespace cuebridge {

namespace {

bool hasOwnSettings(const CScript& script)
{
    return script.definesAny(Event::configInit) && script.definesAny(Event::configChanged);
}

// A description is an array: the name, the chosen option, and then the options.
void addItem(tPluginConfig& config, const CContentView& description)
{
    if (description.size() < 2 || !description[0].isString())
        return;
    tPluginConfigItem* item =
        plugin::addConfigItem(config, platform::toAnsi(description[0].text()), {}, 0);
    if (!item)
        return;

    for (size_t index = 2; index < description.size(); ++index) {
        if (description[index].isString())
            plugin::addConfigOption(*item, platform::toAnsi(description[index].text()));
    }
    if (const uint32_t selected = description[1].value(); selected < item->optionCount)
        item->selected = selected;
}

} // namespace

void describeSettings(CScript& script, tPluginConfig& config)
{
    plugin::addConfigItem(config, "Script Debugger", {"Off", "On"}, script.isDebuggerOn());
    if (!hasOwnSettings(script))
        return;

    const CContent descriptions = script.call(Event::configInit);
    for (size_t index = 0; index < descriptions.size(); ++index)
        addItem(config, descriptions[index]);
}

void applySettings(CScript& script, const tPluginConfig& config)
{
    const std::span items(config.items, std::min<size_t>(config.count, emxConfigMaxItems));
    if (items.empty())
        return;
    script.setDebugger(items.front().selected != 0);
    if (!hasOwnSettings(script))
        return;

    std::vector<tContent> choices;
    for (const tPluginConfigItem& item : items.subspan(1))
        choices.push_back(CContentView(static_cast<int32_t>(item.selected)).record());
    script.call(Event::configChanged, CContentView(choices));
}

} // namespace cuebridge

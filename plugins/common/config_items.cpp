#include "plugins/common/config_items.h"

#include <algorithm>

namespace plugin {

void setConfigText(char (&field)[emxConfigTextSize], std::string_view text)
{
    std::ranges::fill(field, '\0');
    text.copy(field, sizeof field - 1);
}

tPluginConfigItem* addConfigItem(tPluginConfig& config, std::string_view name,
                                 std::initializer_list<std::string_view> options, uint32_t selected)
{
    if (config.count >= emxConfigMaxItems)
        return nullptr;

    tPluginConfigItem& item = config.items[config.count++];
    item = {};
    setConfigText(item.name, name);
    for (const std::string_view option : options)
        addConfigOption(item, option);
    item.selected = selected;
    return &item;
}

void addConfigOption(tPluginConfigItem& item, std::string_view text)
{
    if (item.optionCount < emxConfigMaxOptions)
        setConfigText(item.options[item.optionCount++], text);
}

} // namespace plugin

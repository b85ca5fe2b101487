#pragma once

#include "plugins/interface/korvane_plugin.h"

#include <initializer_list>
#include <string_view>

// Filling in the host's configuration record. Whatever does not fit the record is cut or dropped.
namespace plugin {

// Stores an item's name or one of its options.
void setConfigText(char (&field)[emxConfigTextSize], std::string_view text);

// Appends an item behind the `count` present ones. Answers it, or null if the record is full.
tPluginConfigItem* addConfigItem(tPluginConfig& config, std::string_view name,
                                 std::initializer_list<std::string_view> options,
                                 uint32_t selected);

void addConfigOption(tPluginConfigItem& item, std::string_view text);

} // namespace plugin

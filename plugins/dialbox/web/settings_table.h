#pragma once

#include "plugins/dialbox/modem_state.h"

#include <span>
#include <string>
#include <string_view>

namespace dialbox {

enum class Element { select, input };

// A field of the configuration page, and the setting behind it.
struct tWebSetting {
    std::string_view name;
    Element element;

    std::string (*read)(const tModemState& state);

    // Stores a posted value whole, or not at all if the setting cannot hold it.
    void (*write)(tModemState& state, std::string_view value);
};

// The fields that show a setting, in the order in which they stand on the page.
extern const std::span<const tWebSetting> webSettingsTable;

// Applies every field that a posted body holds, whichever form it came from.
void applyForm(tModemState& state, std::string_view body);

} // namespace dialbox

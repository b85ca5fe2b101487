#pragma once

#include "plugins/dialbox/modem_state.h"

#include <string>

namespace dialbox {

// Answers the configuration page as UTF-8 HTML, showing the given settings.
std::string renderPage(const tModemState& state);

} // namespace dialbox

#pragma once

#include <string_view>

namespace platform {

// Has the user's default browser show a page, whose address is ASCII. Does not wait for it, and
// does not learn whether there is one.
void openInBrowser(std::string_view url);

} // namespace platform

#pragma once

#include <string_view>

// What the library keeps for the whole process. It goes when the library is unloaded.
namespace Korvane::KorvaneExternal {

// Makes the kinds of import and export, unless that has been done. Any thread may call it.
void engineStartup();

// A copy that ends in a zero unit and lasts as long as the library. Equal texts share one.
const char16_t* lastingText(std::u16string_view text);

} // namespace Korvane::KorvaneExternal

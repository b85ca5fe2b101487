#pragma once

#include <string_view>

namespace Korvane {

// '*' stands for any text and '?' for one unit, and the case of A to Z is ignored. As on Windows,
// a pattern that ends in ".*" also matches a name without an extension.
bool matchesWildcard(std::u16string_view name, std::u16string_view pattern);

} // namespace Korvane

#pragma once

#include <string_view>

// Folders with all that is in them. The paths are full ones.
namespace Korvane {

// Removes as much as it can; true if the folder is gone. A link is removed and never entered.
bool removeTree(std::u16string_view folder);

// Merges the source into the destination, which is made if its parent exists, and stops at the
// first failure. Links are followed. Refuses to copy a folder into itself, by whatever way.
bool copyTree(std::u16string_view source, std::u16string_view destination);

} // namespace Korvane

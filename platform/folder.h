#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
    // Joined to the folder this always leads back to the entry. On Linux the bytes of a name that
    // are not UTF-8, and a '\' in it, therefore appear as the units 0xDC00 + byte.
    std::u16string name;
    // Also true of a link that leads to a folder.
    bool isFolder = false;
    // A symbolic link or a junction.
    bool isLink = false;
};

// Everything in the folder but "." and "..", ordered by code unit; nothing when it cannot be read.
// The empty path is the current folder.
std::optional<std::vector<FolderEntry>> listFolder(std::u16string_view folder);

// The names, in the same order, of the files that end with the suffix in either case of A-Z.
std::vector<std::u16string> listFiles(std::u16string_view folder, std::u16string_view suffix);

// These two have no trailing separator and are empty when the system knows no such folder.
// On Linux: $XDG_DOCUMENTS_DIR, else ~/Documents where it exists, else ~.
std::u16string documentsFolder();
// On Linux: $XDG_CONFIG_HOME, else ~/.config.
std::u16string applicationDataFolder();

} // namespace platform

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Making, moving, copying and removing single files and folders.
namespace platform {

// Makes the last level only, and fails when that exists.
bool createFolder(std::u16string_view path);

// Does not remove a folder.
bool removeFile(std::u16string_view path);

enum class Removal { done, notEmpty, failed };

// Removes an empty folder. Of a link to a folder it removes the link, whatever that folder holds,
// so a link is never answered with notEmpty.
Removal removeFolder(std::u16string_view path);

// Never replaces anything. A file may move to another volume.
bool moveEntry(std::u16string_view from, std::u16string_view to);

enum class IfExists { fail, overwrite };

// Copies a regular file with its permissions and its time of modification, but not onto itself.
bool copyFile(std::u16string_view from, std::u16string_view to, IfExists ifExists);

// Equal for any two paths that lead to the same file or folder.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;

    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> fileIdentity(std::u16string_view path);

// The full path that goes through no link; empty when the path leads nowhere.
std::u16string realPath(std::u16string_view path);

} // namespace platform

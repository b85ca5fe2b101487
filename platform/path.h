#pragma once

#include <string>
#include <string_view>

// Paths are UTF-16, and both '/' and '\' separate their parts on every system. No path that holds a
// zero unit opens anything. Nothing here looks at the disk.
namespace platform {

// The separator in the paths that the system layer answers.
extern const char16_t pathSeparator;

constexpr bool isSeparator(char16_t unit)
{
    return unit == u'/' || unit == u'\\';
}

// Whether the path stands by itself: on Windows its second character is ':', elsewhere it begins
// with a separator.
bool isAbsolutePath(std::u16string_view path);

std::u16string withNativeSeparators(std::u16string_view path);

// The path seen from the current folder, with native separators and without "." and "..". A
// trailing separator stays; the empty path stays empty, and one that cannot be expanded as it is.
std::u16string fullPath(std::u16string_view path);

// The part up to and including the last separator, and the part behind it.
std::u16string_view folderOf(std::u16string_view path);
std::u16string_view fileNameOf(std::u16string_view path);

// The folder that a file or folder lies in, with its separator; empty for a root.
std::u16string_view parentOf(std::u16string_view path);

// Puts a separator between the two, unless the folder is empty or ends with one.
std::u16string joinPath(std::u16string_view folder, std::u16string_view name);

// Compares as the system's file names do: Windows ignores case, Linux does not.
bool samePath(std::u16string_view left, std::u16string_view right);

} // namespace platform

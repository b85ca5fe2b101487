#include "platform/folder.h"

#include "platform/file.h"
#include "platform/path.h"
#include "platform/windows/native.h"

#include <algorithm>
#include <shlobj.h>

namespace platform {
namespace {

struct SearchCloser {
    void operator()(HANDLE search) const { FindClose(search); }
};

FolderEntry entryOf(const WIN32_FIND_DATAW& found)
{
    return {fromWide(found.cFileName), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
            describesLink(found)};
}

std::u16string knownFolder(int id)
{
    wchar_t path[MAX_PATH];
    return SHGetFolderPathW(nullptr, id, nullptr, 0, path) == S_OK ? fromWide(path) : u"";
}

} // namespace

std::optional<std::vector<FolderEntry>> listFolder(std::u16string_view folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    const HANDLE first = FindFirstFileW(toNativePath(joinPath(folder, u"*")).c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) {
        // An empty root has not even "." to find.
        const bool isEmpty = GetLastError() == ERROR_FILE_NOT_FOUND && isFolder(folder);
        return isEmpty ? std::optional(entries) : std::nullopt;
    }

    const std::unique_ptr<void, SearchCloser> search(first);
    do {
        if (FolderEntry entry = entryOf(found); entry.name != u"." && entry.name != u"..")
            entries.push_back(std::move(entry));
    } while (FindNextFileW(search.get(), &found));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        return std::nullopt;
    std::ranges::sort(entries, {}, &FolderEntry::name);
    return entries;
}

std::u16string documentsFolder()
{
    return knownFolder(CSIDL_PERSONAL);
}

std::u16string applicationDataFolder()
{
    return knownFolder(CSIDL_APPDATA);
}

} // namespace platform

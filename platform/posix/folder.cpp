#include "platform/folder.h"

#include "platform/environment.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/posix/native_path.h"

#include <algorithm>
#include <filesystem>

namespace platform {
namespace {

std::u16string folderNamedBy(std::u16string_view variable)
{
    std::u16string folder = environmentVariable(variable).value_or(u"");
    while (folder.size() > 1 && folder.back() == pathSeparator)
        folder.pop_back();
    return folder;
}

std::u16string insideHome(std::u16string_view name)
{
    const std::u16string home = folderNamedBy(u"HOME");
    return home.empty() ? home : joinPath(home, name);
}

} // namespace

std::optional<std::vector<FolderEntry>> listFolder(std::u16string_view folder)
{
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder.empty() ? "." : toNativePath(folder), error);
    for (; !error && entry != end(entry); entry.increment(error)) {
        std::error_code unknown;
        entries.push_back({fromNativePath(entry->path().filename().native()),
                           entry->is_directory(unknown), entry->is_symlink(unknown)});
    }
    if (error)
        return std::nullopt;
    std::ranges::sort(entries, {}, &FolderEntry::name);
    return entries;
}

std::u16string documentsFolder()
{
    if (std::u16string chosen = folderNamedBy(u"XDG_DOCUMENTS_DIR"); !chosen.empty())
        return chosen;
    const std::u16string usual = insideHome(u"Documents");
    return isFolder(usual) ? usual : folderNamedBy(u"HOME");
}

std::u16string applicationDataFolder()
{
    const std::u16string chosen = folderNamedBy(u"XDG_CONFIG_HOME");
    return chosen.empty() ? insideHome(u".config") : chosen;
}

} // namespace platform

#include "engine/system/io/folder_tree.h"

#include "platform/file.h"
#include "platform/file_operations.h"
#include "platform/folder.h"
#include "platform/path.h"

#include <algorithm>

namespace Korvane {

using platform::FileIdentity;
using platform::FolderEntry;
using platform::joinPath;
using platform::Removal;

namespace {

// Whether the destination is the source or really lies below it, whichever links lead there.
bool liesWithin(std::u16string_view destination, std::u16string_view source)
{
    std::u16string existing = platform::realPath(destination);
    if (existing.empty())
        existing = platform::realPath(platform::parentOf(destination));

    const std::optional<FileIdentity> outer = platform::fileIdentity(source);
    for (std::u16string_view folder = existing; !folder.empty();
         folder = platform::parentOf(folder)) {
        if (outer && platform::fileIdentity(folder) == outer)
            return true;
    }
    return false;
}

class TTreeCopy {
public:
    bool copyFolder(std::u16string_view source, std::u16string_view destination)
    {
        const std::optional<FileIdentity> identity = platform::fileIdentity(source);
        if (!identity || std::ranges::find(entered, identity) != entered.end())
            return false;
        const auto entries = platform::listFolder(source);
        if (!entries || !(platform::createFolder(destination) || platform::isFolder(destination)))
            return false;

        entered.insert(entered.end(), {identity, platform::fileIdentity(destination)});
        for (const FolderEntry& entry : *entries) {
            const std::u16string from = joinPath(source, entry.name);
            const std::u16string to = joinPath(destination, entry.name);
            if (!(entry.isFolder ? copyFolder(from, to)
                                 : platform::copyFile(from, to, platform::IfExists::overwrite)))
                return false;
        }
        entered.resize(entered.size() - 2);
        return true;
    }

private:
    // The folders that are being read and written. A link to one of them would never end.
    std::vector<std::optional<FileIdentity>> entered;
};

} // namespace

bool removeTree(std::u16string_view folder)
{
    const Removal outcome = platform::removeFolder(folder);
    if (outcome != Removal::notEmpty)
        return outcome == Removal::done;

    for (const FolderEntry& entry :
         platform::listFolder(folder).value_or(std::vector<FolderEntry>())) {
        const std::u16string path = joinPath(folder, entry.name);
        entry.isFolder ? removeTree(path) : platform::removeFile(path);
    }
    return platform::removeFolder(folder) == Removal::done;
}

bool copyTree(std::u16string_view source, std::u16string_view destination)
{
    return !liesWithin(destination, source) && TTreeCopy().copyFolder(source, destination);
}

} // namespace Korvane

#include "platform/folder.h"

#include <algorithm>

namespace platform {
namespace {

char16_t lowered(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool hasSuffix(std::u16string_view name, std::u16string_view suffix)
{
    return name.size() >= suffix.size() &&
           std::ranges::equal(name.substr(name.size() - suffix.size()), suffix, {}, lowered,
                              lowered);
}

} // namespace

std::vector<std::u16string> listFiles(std::u16string_view folder, std::u16string_view suffix)
{
    std::vector<std::u16string> names;
    for (FolderEntry& entry : listFolder(folder).value_or(std::vector<FolderEntry>())) {
        if (!entry.isFolder && hasSuffix(entry.name, suffix))
            names.push_back(std::move(entry.name));
    }
    return names;
}

} // namespace platform

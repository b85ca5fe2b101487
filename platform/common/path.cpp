#include "platform/path.h"

#include <algorithm>

namespace platform {

std::u16string withNativeSeparators(std::u16string_view path)
{
    std::u16string native(path);
    std::ranges::replace_if(native, isSeparator, pathSeparator);
    return native;
}

std::u16string_view folderOf(std::u16string_view path)
{
    const size_t last = path.find_last_of(u"/\\");
    return path.substr(0, last == path.npos ? 0 : last + 1);
}

std::u16string_view fileNameOf(std::u16string_view path)
{
    return path.substr(folderOf(path).size());
}

std::u16string_view parentOf(std::u16string_view path)
{
    return path.empty() ? path : folderOf(path.substr(0, path.size() - 1));
}

std::u16string joinPath(std::u16string_view folder, std::u16string_view name)
{
    std::u16string path(folder);
    if (!path.empty() && !isSeparator(path.back()))
        path += pathSeparator;
    return path.append(name);
}

} // namespace platform

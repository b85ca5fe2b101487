#include "platform/windows/native.h"

#include "platform/path.h"

namespace platform {

std::wstring toNativePath(std::u16string_view path)
{
    return path.find(u'\0') == path.npos ? toWide(withNativeSeparators(path)) : std::wstring();
}

Handle openForQuery(std::u16string_view path)
{
    return adopt(CreateFileW(toNativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool describesLink(const WIN32_FIND_DATAW& found)
{
    // Other reparse points, such as the placeholders of cloud storage, are what they seem.
    const DWORD tag = found.dwReserved0;
    return found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT &&
           (tag == 0 || IsReparseTagNameSurrogate(tag));
}

} // namespace platform

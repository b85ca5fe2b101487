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

} // namespace platform

#include "platform/path.h"

#include "platform/windows/native.h"

namespace platform {

const char16_t pathSeparator = u'\\';

bool isAbsolutePath(std::u16string_view path)
{
    return path.size() >= 2 && path[1] == u':';
}

std::u16string fullPath(std::u16string_view path)
{
    const std::wstring native = toNativePath(path);
    const std::u16string full = queryText([&](wchar_t* text, DWORD room) {
        return GetFullPathNameW(native.c_str(), room, text, nullptr);
    });
    return full.empty() ? std::u16string(path) : full;
}

bool samePath(std::u16string_view left, std::u16string_view right)
{
    const std::wstring a = toWide(withNativeSeparators(left));
    const std::wstring b = toWide(withNativeSeparators(right));
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace platform

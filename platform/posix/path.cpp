#include "platform/path.h"

#include "platform/posix/native_path.h"

#include <filesystem>

namespace platform {

const char16_t pathSeparator = u'/';

bool isAbsolutePath(std::u16string_view path)
{
    return !path.empty() && isSeparator(path.front());
}

std::u16string fullPath(std::u16string_view path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(toNativePath(path), error);
    if (error)
        return std::u16string(path);

    // Resolving a last "." or ".." leaves a separator behind that the path did not have.
    std::u16string full = fromNativePath(absolute.lexically_normal().native());
    while (full.starts_with(u"//"))
        full.erase(0, 1);
    if (full.size() > 1 && full.back() == pathSeparator && !isSeparator(path.back()))
        full.pop_back();
    return full;
}

bool samePath(std::u16string_view left, std::u16string_view right)
{
    return withNativeSeparators(left) == withNativeSeparators(right);
}

} // namespace platform

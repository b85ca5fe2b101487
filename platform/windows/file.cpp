#include "platform/file.h"

#include "platform/windows/native.h"

#include <algorithm>

namespace platform {
namespace {

DWORD accessFor(OpenMode mode)
{
    return (mode.read || !mode.write ? GENERIC_READ : 0) | (mode.write ? GENERIC_WRITE : 0);
}

DWORD dispositionFor(OpenMode mode)
{
    if (mode.create)
        return mode.truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
    return mode.truncate ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

} // namespace

File::File(std::u16string_view path, OpenMode mode) : text(mode.text)
{
    // A handle that may append but not overwrite has every write put at the end.
    const bool appendOnly = mode.write && mode.append && !mode.truncate;
    const DWORD access =
        appendOnly ? (accessFor(mode) & ~GENERIC_WRITE) | (FILE_GENERIC_WRITE & ~FILE_WRITE_DATA)
                   : accessFor(mode);
    handle =
        adopt(CreateFileW(toNativePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, dispositionFor(mode), FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::optional<size_t> File::readSome(std::span<uint8_t> into)
{
    const auto room = static_cast<DWORD>(std::min<size_t>(into.size(), INT32_MAX));
    DWORD count = 0;
    if (ReadFile(rawHandle(native()), into.data(), room, &count, nullptr))
        return count;
    return GetLastError() == ERROR_BROKEN_PIPE ? std::optional<size_t>(0) : std::nullopt;
}

bool File::seekStored(uint64_t offset)
{
    const LARGE_INTEGER target{.QuadPart = static_cast<LONGLONG>(offset)};
    return SetFilePointerEx(rawHandle(native()), target, nullptr, FILE_BEGIN);
}

std::optional<uint64_t> File::storedPosition() const
{
    LARGE_INTEGER offset;
    if (!SetFilePointerEx(rawHandle(native()), {}, &offset, FILE_CURRENT))
        return std::nullopt;
    return offset.QuadPart;
}

std::optional<uint64_t> File::size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(rawHandle(native()), &size))
        return std::nullopt;
    return size.QuadPart;
}

bool File::truncate()
{
    return SetEndOfFile(rawHandle(native()));
}

bool File::sync()
{
    return FlushFileBuffers(rawHandle(native()));
}

std::optional<FileStatus> fileStatus(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA entry;
    const auto statusOf = [](const auto& info) {
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return FileStatus{FileKind::folder};
        return FileStatus{FileKind::regular,
                          uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow};
    };
    if (!GetFileAttributesExW(toNativePath(path).c_str(), GetFileExInfoStandard, &entry))
        return std::nullopt;

    // Only a handle follows links and tells devices from files, but not every file grants one.
    const Handle target = openForQuery(path);
    if (!target.isOpen()) {
        const bool isLink = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        return isLink ? std::nullopt : std::optional(statusOf(entry));
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(rawHandle(target.native())) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(rawHandle(target.native()), &info))
        return FileStatus{FileKind::other};
    return statusOf(info);
}

} // namespace platform

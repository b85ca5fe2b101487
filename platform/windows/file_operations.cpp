#include "platform/file_operations.h"

#include "platform/windows/native.h"

namespace platform {
namespace {

bool isLink(const std::wstring& name)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(name.c_str(), &found);
    return search != INVALID_HANDLE_VALUE && FindClose(search) && describesLink(found);
}

} // namespace

bool createFolder(std::u16string_view path)
{
    return CreateDirectoryW(toNativePath(path).c_str(), nullptr);
}

bool removeFile(std::u16string_view path)
{
    return DeleteFileW(toNativePath(path).c_str());
}

Removal removeFolder(std::u16string_view path)
{
    std::wstring name = toNativePath(path);
    if (name.ends_with(L'\\') && !name.ends_with(L":\\"))
        name.pop_back();
    if (RemoveDirectoryW(name.c_str()))
        return Removal::done;
    // Wine looks through the links of the system beneath it.
    return GetLastError() == ERROR_DIR_NOT_EMPTY && !isLink(name) ? Removal::notEmpty
                                                                  : Removal::failed;
}

bool moveEntry(std::u16string_view from, std::u16string_view to)
{
    return MoveFileExW(toNativePath(from).c_str(), toNativePath(to).c_str(), MOVEFILE_COPY_ALLOWED);
}

bool copyFile(std::u16string_view from, std::u16string_view to, IfExists ifExists)
{
    if (const auto existing = fileIdentity(to); existing && existing == fileIdentity(from))
        return false;
    return CopyFileW(toNativePath(from).c_str(), toNativePath(to).c_str(),
                     ifExists == IfExists::fail);
}

std::optional<FileIdentity> fileIdentity(std::u16string_view path)
{
    const Handle target = openForQuery(path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(rawHandle(target.native()), &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

std::u16string realPath(std::u16string_view path)
{
    const Handle target = openForQuery(path);
    return queryText([&](wchar_t* text, DWORD room) {
        return GetFinalPathNameByHandleW(rawHandle(target.native()), text, room, 0);
    });
}

} // namespace platform

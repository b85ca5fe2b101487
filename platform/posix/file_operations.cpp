#include "platform/file_operations.h"

#include "platform/file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/native_path.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileIdentity identityOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

bool copyContent(File& source, Handle& target)
{
    std::vector<uint8_t> block(256 * 1024);
    for (;;) {
        const auto count = source.read(block);
        if (!count || !target.write({block.data(), *count}, waitForever).done())
            return false;
        if (*count < block.size())
            return true;
    }
}

bool moveToOtherVolume(std::u16string_view from, std::u16string_view to)
{
    if (!copyFile(from, to, IfExists::fail))
        return false;
    if (removeFile(from))
        return true;
    removeFile(to);
    return false;
}

} // namespace

bool createFolder(std::u16string_view path)
{
    return mkdir(toNativePath(path).c_str(), 0777) == 0;
}

bool removeFile(std::u16string_view path)
{
    return unlink(toNativePath(path).c_str()) == 0;
}

Removal removeFolder(std::u16string_view path)
{
    std::string name = toNativePath(path);
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (rmdir(name.c_str()) == 0)
        return Removal::done;
    if (errno == ENOTEMPTY || errno == EEXIST)
        return Removal::notEmpty;
    const bool isLink = errno == ENOTDIR && isFolder(path);
    return isLink && unlink(name.c_str()) == 0 ? Removal::done : Removal::failed;
}

bool moveEntry(std::u16string_view from, std::u16string_view to)
{
    const std::string source = toNativePath(from);
    const std::string target = toNativePath(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return moveToOtherVolume(from, to);

    // Some file systems do not know the flag.
    struct stat existing;
    return (errno == EINVAL || errno == ENOSYS) && lstat(target.c_str(), &existing) != 0 &&
           rename(source.c_str(), target.c_str()) == 0;
}

bool copyFile(std::u16string_view from, std::u16string_view to, IfExists ifExists)
{
    struct stat original;
    if (stat(toNativePath(from).c_str(), &original) != 0 || !S_ISREG(original.st_mode))
        return false;
    File source(from, forReading);
    if (!source.isOpen() || fileIdentity(to) == identityOf(original))
        return false;

    // Not blocking, so that a named pipe in the way fails instead of waiting for a reader.
    const std::string name = toNativePath(to);
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int descriptor = open(name.c_str(), flags | O_CREAT | O_EXCL, original.st_mode & 0777);
    const bool created = descriptor >= 0;
    if (!created && errno == EEXIST && ifExists == IfExists::overwrite)
        descriptor = open(name.c_str(), flags | O_TRUNC);
    Handle target = adopt(descriptor);

    if (!target.isOpen() || !copyContent(source, target)) {
        if (created)
            unlink(name.c_str());
        return false;
    }
    const timespec times[] = {{0, UTIME_OMIT}, original.st_mtim};
    futimens(descriptor, times);
    return true;
}

std::optional<FileIdentity> fileIdentity(std::u16string_view path)
{
    struct stat status;
    if (stat(toNativePath(path).c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

std::u16string realPath(std::u16string_view path)
{
    std::error_code error;
    return fromNativePath(std::filesystem::canonical(toNativePath(path), error).native());
}

} // namespace platform

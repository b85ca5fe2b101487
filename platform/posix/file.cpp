#include "platform/file.h"

#include "platform/posix/descriptor.h"
#include "platform/posix/native_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

int openFlags(OpenMode mode)
{
    const int access = !mode.write ? O_RDONLY : mode.read ? O_RDWR : O_WRONLY;
    return access | O_CLOEXEC | O_NOCTTY | (mode.append ? O_APPEND : 0) |
           (mode.create ? O_CREAT : 0) | (mode.truncate ? O_TRUNC : 0);
}

} // namespace

File::File(std::u16string_view path, OpenMode mode) : text(mode.text)
{
    const std::string name = toNativePath(path);
    const int descriptor = uninterrupted([&] { return open(name.c_str(), openFlags(mode), 0666); });
    handle = adopt(descriptor);

    struct stat status;
    if (isOpen() && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
        handle.close();
}

std::optional<size_t> File::readSome(std::span<uint8_t> into)
{
    const ssize_t count =
        uninterrupted([&] { return ::read(descriptorOf(native()), into.data(), into.size()); });
    return count >= 0 ? std::optional<size_t>(count) : std::nullopt;
}

bool File::seekStored(uint64_t offset)
{
    return lseek(descriptorOf(native()), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<uint64_t> File::storedPosition() const
{
    const off_t offset = lseek(descriptorOf(native()), 0, SEEK_CUR);
    return offset >= 0 ? std::optional<uint64_t>(offset) : std::nullopt;
}

std::optional<uint64_t> File::size() const
{
    struct stat status;
    if (fstat(descriptorOf(native()), &status) != 0)
        return std::nullopt;
    return status.st_size;
}

bool File::truncate()
{
    const off_t end = lseek(descriptorOf(native()), 0, SEEK_CUR);
    return end >= 0 && uninterrupted([&] { return ftruncate(descriptorOf(native()), end); }) == 0;
}

bool File::sync()
{
    return fsync(descriptorOf(native())) == 0;
}

std::optional<FileStatus> fileStatus(std::u16string_view path)
{
    struct stat status;
    if (stat(toNativePath(path).c_str(), &status) != 0)
        return std::nullopt;
    if (S_ISREG(status.st_mode))
        return FileStatus{FileKind::regular, static_cast<uint64_t>(status.st_size)};
    return FileStatus{S_ISDIR(status.st_mode) ? FileKind::folder : FileKind::other};
}

} // namespace platform

#include "platform/handle.h"

#include "platform/broken_pipe_guard.h"
#include "platform/posix/descriptor.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

IoStatus await(int descriptor, int event, uint32_t timeoutMs)
{
    const int events = pollDescriptor(descriptor, event, toMicroseconds(timeoutMs));
    return events > 0 ? IoStatus::done : events == 0 ? IoStatus::timedOut : IoStatus::failed;
}

// How much a descriptor that polls as writable takes without blocking.
size_t certainRoom(int descriptor)
{
    constexpr size_t terminalRoom = 256;
    if (fcntl(descriptor, F_GETFL) & O_NONBLOCK)
        return SIZE_MAX;
    return isatty(descriptor) ? terminalRoom : PIPE_BUF;
}

IoResult writeAll(int descriptor, std::span<const uint8_t> bytes, std::optional<uint32_t> timeoutMs)
{
    const size_t room = timeoutMs ? certainRoom(descriptor) : SIZE_MAX;
    size_t sent = 0;
    for (bool mustWait = timeoutMs.has_value(); sent < bytes.size();) {
        if (mustWait) {
            const IoStatus status = await(descriptor, POLLOUT, timeoutMs.value_or(waitForever));
            if (status != IoStatus::done)
                return {status, sent};
        }
        const ssize_t count = write(descriptor, &bytes[sent], std::min(room, bytes.size() - sent));
        if (count > 0)
            sent += count;
        else if (count < 0 && (errno == EAGAIN || errno == EINTR))
            mustWait = true;
        else
            return {IoStatus::failed, sent};
    }
    return {IoStatus::done, sent};
}

} // namespace

// Nothing: a transfer starts only when it can finish.
struct Handle::Transfers {};

Handle::Handle() = default;

Handle::Handle(NativeHandle handle, Ownership ownership)
    : handle(handle == ~noHandle ? noHandle : handle), ownership(ownership)
{}

Handle::Handle(Handle&& other) noexcept
{
    *this = std::move(other);
}

Handle& Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        close();
        ownership = other.ownership;
        handle = other.release();
    }
    return *this;
}

Handle::~Handle()
{
    close();
}

void Handle::close()
{
    const NativeHandle closing = release();
    if (closing != noHandle && ownership == Ownership::owned)
        ::close(descriptorOf(closing));
}

NativeHandle Handle::release()
{
    return std::exchange(handle, noHandle);
}

IoResult Handle::read(std::span<uint8_t> into, uint32_t timeoutMs)
{
    if (!isOpen())
        return {};
    if (into.empty())
        return {IoStatus::done};

    // The end of a pipe that can only be written would never poll as readable.
    const int descriptor = descriptorOf(handle);
    if ((fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_WRONLY)
        return {};
    for (;;) {
        if (const IoStatus status = await(descriptor, POLLIN, timeoutMs); status != IoStatus::done)
            return {status};
        const ssize_t count = ::read(descriptor, into.data(), into.size());
        if (count > 0)
            return {IoStatus::done, static_cast<size_t>(count)};
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            return {};
    }
}

IoResult Handle::write(std::span<const uint8_t> bytes, uint32_t timeoutMs)
{
    const int descriptor = descriptorOf(handle);
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return writeAll(descriptor, bytes, std::nullopt);
    if ((fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY)
        return {};

    const BrokenPipeGuard guard;
    return writeAll(descriptor, bytes,
                    timeoutMs == waitForever ? std::nullopt : std::optional(timeoutMs));
}

void Handle::cancel() {}

void Handle::flush()
{
    // Pipes and terminals pass their bytes on unasked.
    if (isOpen())
        fsync(descriptorOf(handle));
}

NativeHandle standardInput()
{
    return handleOf(STDIN_FILENO);
}

NativeHandle standardOutput()
{
    return handleOf(STDOUT_FILENO);
}

std::optional<Pipe> createPipe(PipeEnd kept)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    fcntl(ends[kept == PipeEnd::read ? 0 : 1], F_SETFL, O_NONBLOCK);
    return Pipe{adopt(ends[0]), adopt(ends[1])};
}

} // namespace platform

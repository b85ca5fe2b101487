#include "platform/handle.h"

#include "platform/windows/transfer.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <winternl.h>

namespace platform {
namespace {

// The most that one transfer carries.
constexpr size_t largestPart = 65536;

bool isOverlapped(HANDLE handle)
{
    IO_STATUS_BLOCK status;
    ULONG mode = 0;
    return NT_SUCCESS(
               NtQueryInformationFile(handle, &status, &mode, sizeof mode, FileModeInformation)) &&
           !(mode & (FILE_SYNCHRONOUS_IO_ALERT | FILE_SYNCHRONOUS_IO_NONALERT));
}

// Makes one blocking transfer with ReadFile or WriteFile. An overlapped file does not keep its
// position by itself.
template <typename Call, typename Byte>
IoResult transferNow(Call call, HANDLE handle, bool overlappedFile, std::span<Byte> bytes)
{
    const auto size = static_cast<DWORD>(std::min<size_t>(bytes.size(), INT32_MAX));
    DWORD count = 0;
    if (!overlappedFile) {
        call(handle, bytes.data(), size, &count, nullptr);
    } else if (LARGE_INTEGER position; SetFilePointerEx(handle, {}, &position, FILE_CURRENT)) {
        OVERLAPPED record{};
        record.Offset = position.LowPart;
        record.OffsetHigh = position.HighPart;
        if (call(handle, bytes.data(), size, nullptr, &record) ||
            GetLastError() == ERROR_IO_PENDING)
            GetOverlappedResult(handle, &record, &count, TRUE);
        position.QuadPart += count;
        SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    }
    return {count > 0 ? IoStatus::done : IoStatus::failed, count};
}

} // namespace

struct Handle::Transfers {
    explicit Transfers(HANDLE handle)
        : handle(handle), type(GetFileType(handle)), overlapped(isOverlapped(handle)),
          reading(handle, Transfer::Direction::in, overlapped),
          writing(handle, Transfer::Direction::out, overlapped)
    {}

    // Whether the calling thread can make the transfer itself without overrunning the limit.
    bool mayBlock(uint32_t timeoutMs) const
    {
        return type == FILE_TYPE_DISK || (!overlapped && timeoutMs == waitForever);
    }

    // Whether a read of a plain pipe would answer at once, with bytes or with its end.
    bool pipeIsReady() const
    {
        if (overlapped || type != FILE_TYPE_PIPE)
            return false;
        DWORD waiting = 0;
        return PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr)
                   ? waiting > 0
                   : GetLastError() == ERROR_BROKEN_PIPE;
    }

    IoResult read(std::span<uint8_t> into, uint32_t timeoutMs)
    {
        if (received.empty() && !reading.isRunning()) {
            if (mayBlock(timeoutMs) || pipeIsReady())
                return transferNow(ReadFile, handle, overlapped, into);
            if (!reading.start(std::vector<uint8_t>(std::min(into.size(), largestPart))))
                return {};
        }
        if (received.empty()) {
            if (const IoStatus status = reading.finish(timeoutMs, received);
                status != IoStatus::done)
                return {status};
        }
        const size_t count = std::min(into.size(), received.size());
        std::copy_n(received.begin(), count, into.begin());
        received.erase(received.begin(), received.begin() + count);
        return {IoStatus::done, count};
    }

    IoResult write(std::span<const uint8_t> bytes, uint32_t timeoutMs)
    {
        for (size_t taken = 0;;) {
            const IoStatus status = finishWriting(timeoutMs);
            if (status != IoStatus::done || taken == bytes.size())
                return {status, taken};
            const IoResult part = beginWriting(bytes.subspan(taken), timeoutMs);
            if (!part.done())
                return {IoStatus::failed, taken};
            taken += part.count;
        }
    }

    IoResult beginWriting(std::span<const uint8_t> bytes, uint32_t timeoutMs)
    {
        if (mayBlock(timeoutMs))
            return transferNow(WriteFile, handle, overlapped, bytes);
        const size_t count = std::min(bytes.size(), largestPart);
        const bool started = writing.start({bytes.begin(), bytes.begin() + count});
        return {started ? IoStatus::done : IoStatus::failed, count};
    }

    IoStatus finishWriting(uint32_t timeoutMs)
    {
        while (writing.isRunning()) {
            std::vector<uint8_t> unsent;
            if (const IoStatus status = writing.finish(timeoutMs, unsent); status != IoStatus::done)
                return status;
            if (!unsent.empty() && !writing.start(std::move(unsent)))
                return IoStatus::failed;
        }
        return IoStatus::done;
    }

    void cancel()
    {
        if (reading.isRunning() && reading.interrupt())
            reading.finish(0, received);
        if (std::vector<uint8_t> dropped; writing.isRunning() && writing.interrupt())
            writing.finish(0, dropped);
    }

    const HANDLE handle;
    const DWORD type;
    const bool overlapped;
    Transfer reading;
    Transfer writing;
    // What a read brought that no caller has had room or patience for.
    std::vector<uint8_t> received;
};

Handle::Handle() = default;

Handle::Handle(NativeHandle handle, Ownership ownership)
    : handle(handle == ~noHandle ? noHandle : handle), ownership(ownership)
{}

Handle::Handle(Handle&& other) noexcept
    : handle(std::exchange(other.handle, noHandle)), ownership(other.ownership),
      transfers(std::move(other.transfers))
{}

Handle& Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        close();
        std::swap(handle, other.handle);
        ownership = other.ownership;
        transfers = std::move(other.transfers);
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
        CloseHandle(rawHandle(closing));
}

NativeHandle Handle::release()
{
    transfers.reset();
    return std::exchange(handle, noHandle);
}

IoResult Handle::read(std::span<uint8_t> into, uint32_t timeoutMs)
{
    if (!isOpen())
        return {};
    if (!transfers)
        transfers = std::make_unique<Transfers>(rawHandle(handle));
    return into.empty() ? IoResult{IoStatus::done} : transfers->read(into, timeoutMs);
}

IoResult Handle::write(std::span<const uint8_t> bytes, uint32_t timeoutMs)
{
    if (!isOpen())
        return {};
    if (!transfers)
        transfers = std::make_unique<Transfers>(rawHandle(handle));
    return transfers->write(bytes, timeoutMs);
}

void Handle::cancel()
{
    if (transfers)
        transfers->cancel();
}

void Handle::flush()
{
    if (isOpen())
        FlushFileBuffers(rawHandle(handle));
}

NativeHandle standardInput()
{
    return reinterpret_cast<NativeHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

NativeHandle standardOutput()
{
    return reinterpret_cast<NativeHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

// Only a named pipe can be overlapped. Its one instance is taken before anyone else learns of it;
// should a stranger be quicker, our own end fails to open.
std::optional<Pipe> createPipe(PipeEnd kept)
{
    static std::atomic<uint32_t> pipeCount;
    const std::wstring name = L"\\\\.\\pipe\\korvane-" + std::to_wstring(GetCurrentProcessId()) +
                              L'-' + std::to_wstring(reinterpret_cast<uintptr_t>(&pipeCount)) +
                              L'-' + std::to_wstring(++pipeCount);

    const bool keepsReadEnd = kept == PipeEnd::read;
    Handle own = adopt(CreateNamedPipeW(
        name.c_str(),
        (keepsReadEnd ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND) | FILE_FLAG_OVERLAPPED |
            FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_REJECT_REMOTE_CLIENTS, 1, largestPart, largestPart, 0, nullptr));
    if (!own.isOpen())
        return std::nullopt;
    const DWORD access =
        keepsReadEnd ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : GENERIC_READ | FILE_WRITE_ATTRIBUTES;
    Handle other = adopt(CreateFileW(name.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!other.isOpen())
        return std::nullopt;
    return keepsReadEnd ? Pipe{std::move(own), std::move(other)}
                        : Pipe{std::move(other), std::move(own)};
}

} // namespace platform

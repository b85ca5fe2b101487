#include "platform/windows/transfer.h"

#include "platform/module.h"

#include <algorithm>

namespace platform {

struct Transfer::Job {
    bool issue(OVERLAPPED* operation)
    {
        const auto size = static_cast<DWORD>(bytes.size());
        DWORD* result = operation ? nullptr : &count;
        return direction == Direction::in
                   ? ReadFile(handle, bytes.data(), size, result, operation)
                   : WriteFile(handle, bytes.data(), size, result, operation);
    }

    bool endsWithin(DWORD timeoutMs) const
    {
        return WaitForSingleObject(rawHandle(ended.native()), timeoutMs) == WAIT_OBJECT_0;
    }

    HANDLE handle;
    Direction direction;
    std::vector<uint8_t> bytes;
    OVERLAPPED record{};
    // The event of the record, or the thread.
    Handle ended{};
    DWORD count = 0;
    bool resistedInterruption = false;
};

Transfer::~Transfer()
{
    if (!interrupt())
        pinOwnModule();
}

bool Transfer::start(std::vector<uint8_t> bytes)
{
    auto fresh = std::make_shared<Job>(handle, direction, std::move(bytes));
    if (overlapped) {
        fresh->record.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        fresh->ended = adopt(fresh->record.hEvent);
        if (!fresh->ended.isOpen() ||
            !(fresh->issue(&fresh->record) || GetLastError() == ERROR_IO_PENDING))
            return false;
    } else {
        auto share = std::make_unique<std::shared_ptr<Job>>(fresh);
        fresh->ended = adopt(CreateThread(nullptr, 0, runBlocking, share.get(), 0, nullptr));
        if (!fresh->ended.isOpen())
            return false;
        share.release();
        // Without a head start, a transfer that need not wait at all would miss a short limit.
        constexpr DWORD headStartMs = 20;
        fresh->endsWithin(headStartMs);
    }
    job = std::move(fresh);
    return true;
}

DWORD WINAPI Transfer::runBlocking(void* share)
{
    const std::unique_ptr<std::shared_ptr<Job>> job(static_cast<std::shared_ptr<Job>*>(share));
    (*job)->issue(nullptr);
    return 0;
}

IoStatus Transfer::finish(uint32_t timeoutMs, std::vector<uint8_t>& left)
{
    if (!job->endsWithin(timeoutMs))
        return IoStatus::timedOut;

    const std::shared_ptr<Job> ended = std::move(job);
    if (overlapped)
        GetOverlappedResult(handle, &ended->record, &ended->count, TRUE);
    if (ended->count == 0)
        return IoStatus::failed;

    left = std::move(ended->bytes);
    const auto reached = left.begin() + ended->count;
    if (direction == Direction::in)
        left.erase(reached, left.end());
    else
        left.erase(left.begin(), reached);
    return IoStatus::done;
}

bool Transfer::interrupt()
{
    if (!job)
        return true;
    if (overlapped) {
        CancelIoEx(handle, &job->record);
        return job->endsWithin(INFINITE);
    }

    // Repeated, since the thread may not have begun to block yet.
    constexpr int attempts = 100;
    constexpr DWORD pauseMs = 5;
    for (int i = 0; i < attempts && !job->resistedInterruption; ++i) {
        CancelSynchronousIo(rawHandle(job->ended.native()));
        if (job->endsWithin(pauseMs))
            return true;
    }
    job->resistedInterruption = true;
    return job->endsWithin(0);
}

} // namespace platform

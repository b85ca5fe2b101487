#include "engine/system/io/stream.h"

#include "engine/core/io/engine_lock.h"
#include "engine/core/io/time_limit.h"
#include "engine/core/io/unblock_handle.h"
#include "engine/core/scope_guard.h"
#include "engine/system/arguments.h"

#include <condition_variable>

namespace Korvane {

using platform::IoStatus;

namespace {

constexpr int32_t noSize = -1;
constexpr uint32_t chunkSize = 16384;

// One direction of a stream. No operation stays pending after its call.
class TStreamSide {
public:
    explicit TStreamSide(platform::NativeHandle native)
        : handle(native, platform::Ownership::borrowed)
    {}

    // Appends to the bytes. Threads take turns at a side, and the wait for the turn counts in the
    // time limit, so that a call with a limit keeps it beside one that waits without.
    IoStatus read(TBuffer& bytes, uint32_t count, uint32_t timeoutMs)
    {
        const TTimeLimit limit(timeoutMs);
        if (!takeTurn(limit))
            return IoStatus::timedOut;
        const TScopeExit done([this] { endTurn(); });
        return settled(
            handle.read(bytes, count, limit.remainingMs(), static_cast<uint32_t>(bytes.size())));
    }

    IoStatus write(const TBuffer& bytes, uint32_t timeoutMs)
    {
        const TTimeLimit limit(timeoutMs);
        if (!takeTurn(limit))
            return IoStatus::timedOut;
        const TScopeExit done([this] { endTurn(); });
        return settled(handle.write(bytes, limit.remainingMs()));
    }

    void flush() { handle.flush(); }

private:
    // False when the time has passed first.
    bool takeTurn(const TTimeLimit& limit)
    {
        std::unique_lock lock(mutex);
        const auto isFree = [this] { return !isTaken; };
        if (limit.isEndless())
            turnEnded.wait(lock, isFree);
        else if (!turnEnded.wait_for(lock, std::chrono::milliseconds(limit.remainingMs()), isFree))
            return false;
        isTaken = true;
        return true;
    }

    void endTurn()
    {
        {
            const std::lock_guard lock(mutex);
            isTaken = false;
        }
        turnEnded.notify_one();
    }

    IoStatus settled(IoStatus status)
    {
        if (status == IoStatus::timedOut)
            handle.cancel();
        return status;
    }

    std::mutex mutex;
    std::condition_variable turnEnded;
    bool isTaken = false;
    TUnblockHandle handle;
};

} // namespace

struct TSysStream::tChannel {
    tChannel(platform::NativeHandle input, platform::NativeHandle output)
        : readSide(input), writeSide(output)
    {}

    // Declared first, so that it is closed after the sides are done with it.
    platform::Handle owned;
    TStreamSide readSide;
    TStreamSide writeSide;
};

TSystemClass& TSysStream::systemClass()
{
    static constexpr tSysMethodEntry methods[] = {
        method<&TSysStream::close>(u"close", u"()"),
        method<&TSysStream::flush>(u"flush", u"()"),
        method<&TSysStream::read>(u"read",
                                  u"( size as uint=undef, timeout as uint=undef ) as undef"),
        method<&TSysStream::write>(u"write", u"( data as buffer, timeout as uint=undef ) as undef"),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"Stream", {}, methods, instanceOf<TSysStream>});
    return *described;
}

void TSysStream::attach(platform::Handle handle)
{
    auto next = std::make_shared<tChannel>(handle.native(), handle.native());
    next->owned = std::move(handle);
    replaceChannel(std::move(next));
}

void TSysStream::borrow(platform::NativeHandle input, platform::NativeHandle output)
{
    replaceChannel(std::make_shared<tChannel>(input, output));
}

platform::NativeHandle TSysStream::native() const
{
    const auto open = currentChannel();
    return open ? open->owned.native() : platform::noHandle;
}

TValue TSysStream::read(const TValue& arguments)
{
    const int32_t size = arguments.isDefined() ? firstArgument(arguments).toInt() : noSize;
    const uint32_t timeoutMs = timeoutAt(arguments, 1);
    const auto open = currentChannel();
    if (!open)
        return false;

    // Nothing to wait for, so the lock stays.
    if (size == 0)
        return TBuffer();

    // The bytes are this call's own, and the channel stays while it is held.
    TBuffer bytes;
    if (size == noSize && timeoutMs == platform::waitForever) {
        withoutEngineLock([&] {
            while (open->readSide.read(bytes, chunkSize, timeoutMs) == IoStatus::done) {
            }
        });
        return bytes;
    }
    const IoStatus status = withoutEngineLock(
        [&] { return open->readSide.read(bytes, size < 0 ? chunkSize : size, timeoutMs); });
    return status == IoStatus::done ? TValue(std::move(bytes)) : outcomeOf(status);
}

TValue TSysStream::write(const TValue& arguments)
{
    const TBuffer bytes = firstArgument(arguments).toBuffer();
    const uint32_t timeoutMs = timeoutAt(arguments, 1);
    const auto open = currentChannel();
    if (!open || bytes.isEmpty())
        return false;
    return outcomeOf(withoutEngineLock([&] { return open->writeSide.write(bytes, timeoutMs); }));
}

void TSysStream::flush()
{
    if (const auto open = currentChannel())
        open->writeSide.flush();
}

std::shared_ptr<TSysStream::tChannel> TSysStream::currentChannel() const
{
    const std::lock_guard lock(channelLock);
    return channel;
}

void TSysStream::replaceChannel(std::shared_ptr<tChannel> next)
{
    const std::lock_guard lock(channelLock);
    channel.swap(next);
}

} // namespace Korvane

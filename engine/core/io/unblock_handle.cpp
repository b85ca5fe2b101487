/*
 * Lets a later call finish a read or write that timed out. Such a read leaves its count behind and
 * such a write its unsent bytes; the next call takes these up first, and cancel() drops both.
 */
#include "engine/core/io/unblock_handle.h"

#include "platform/serial.h"

using platform::IoResult;
using platform::IoStatus;

void TUnblockHandle::attach(platform::Handle other)
{
    // What is pending belongs to the old handle and must not carry over to the new one.
    cancel();
    handle = std::move(other);
}

platform::NativeHandle TUnblockHandle::release()
{
    cancel();
    return handle.release();
}

IoStatus TUnblockHandle::read(TBuffer& out, uint32_t count, uint32_t timeoutMs, uint32_t front)
{
    constexpr uint32_t smallRead = 4096;

    // A read that timed out goes on with its own count; the one passed now is ignored.
    count = std::exchange(pendingReadCount, std::nullopt).value_or(count);
    TBuffer arrived;
    if (!arrived.resize(count))
        return IoStatus::failed;
    const IoResult result = handle.read({arrived.writableData(), count}, timeoutMs);
    if (result.status == IoStatus::timedOut)
        pendingReadCount = count;
    if (!result.done())
        return result.status;

    arrived.resize(result.count);
    // A few bytes shall not keep a large block alive.
    if (front == 0 && (count <= smallRead || result.count >= count / 2)) {
        // For a count of 10000, 5000 arrived bytes are moved here, while 4999 are copied below.
        out = std::move(arrived);
        return IoStatus::done;
    }
    if (front == 0)
        out.clear();
    return out.resize(front) && out.append(arrived) ? IoStatus::done : IoStatus::failed;
}

bool TUnblockHandle::completeRead(TBuffer& out)
{
    return pendingReadCount && read(out, *pendingReadCount, 0) == IoStatus::done;
}

IoStatus TUnblockHandle::write(std::span<const uint8_t> bytes, uint32_t timeoutMs)
{
    if (!isOpen())
        return IoStatus::failed;
    if (bytes.empty() && !unsent)
        return IoStatus::done;

    // Older bytes go first to keep the order; unless they all go out, none of the new ones are
    // written.
    IoResult result{unsent ? writePending(timeoutMs) : IoStatus::done};
    if (result.done())
        result = handle.write(bytes, timeoutMs);
    if (result.status != IoStatus::timedOut)
        return result.status;

    if (!unsent)
        unsent.emplace();
    // On a timeout the rest is kept here: of 100 bytes with 30 written, 70 are queued, and the
    // caller must not pass them again.
    return unsent->append(bytes.subspan(result.count)) ? IoStatus::timedOut : IoStatus::failed;
}

bool TUnblockHandle::completeWrite()
{
    return unsent && writePending(0) == IoStatus::done;
}

IoStatus TUnblockHandle::writePending(uint32_t timeoutMs)
{
    // Only a timeout keeps what is left; success and failure both drop the buffer.
    const IoResult result = handle.write(*unsent, timeoutMs);
    if (result.status == IoStatus::timedOut)
        unsent->erase(0, static_cast<int32_t>(result.count));
    else
        unsent.reset();
    return result.status;
}

void TUnblockHandle::cancel()
{
    handle.cancel();
    pendingReadCount.reset();
    unsent.reset();
}

bool TUnblockHandle::openComPort(int32_t number)
{
    close();
    attach(platform::openSerialPort(number));
    return isOpen();
}

bool TUnblockHandle::setupComPort()
{
    return platform::setSerialSettings(native(), {});
}

#pragma once

#include "engine/core/buffer.h"
#include "platform/handle.h"

// Reads and writes a pipe, terminal, serial port or file without blocking for longer than a given
// time. An operation that times out stays pending, one per direction, until a later call completes
// it or cancel() gives it up. For one thread at a time.
class TUnblockHandle {
public:
    TUnblockHandle() = default;
    explicit TUnblockHandle(platform::Handle handle) : handle(std::move(handle)) {}
    TUnblockHandle(platform::NativeHandle native, platform::Ownership ownership)
        : handle(native, ownership)
    {}

    // Closes the present handle and takes this one.
    void attach(platform::Handle other);
    // Cancels, and closes the handle if it is owned.
    void close() { attach({}); }
    // Cancels, and hands the handle over without closing it.
    platform::NativeHandle release();

    bool isOpen() const { return handle.isOpen(); }
    platform::NativeHandle native() const { return handle.native(); }

    // Reads at most `count` bytes. On success `out` is its own first `front` bytes followed by
    // those read; otherwise it is unchanged. The end of the input is a failure. A pending read
    // keeps the count that it started with.
    platform::IoStatus read(TBuffer& out, uint32_t count, uint32_t timeoutMs, uint32_t front = 0);
    // Without waiting: true when a read was pending and `out` now holds its bytes.
    bool completeRead(TBuffer& out);

    // Writes what is pending and then all of the bytes, waiting at most the given time for each
    // part. After a time-out a copy of the unsent rest is pending; it grows with every further
    // time-out unless it is cancelled.
    platform::IoStatus write(std::span<const uint8_t> bytes, uint32_t timeoutMs);
    // Without waiting: true when a write was pending and has now gone out.
    bool completeWrite();

    // Forgets the pending read and drops the unsent bytes.
    void cancel();
    void flush() { handle.flush(); }

    // Closes the present handle and opens COM<number>, which this object then owns.
    bool openComPort(int32_t number);
    // 9600 baud, 8 data bits, no parity, one stop bit, DTR and RTS off.
    bool setupComPort();

private:
    platform::IoStatus writePending(uint32_t timeoutMs);

    platform::Handle handle;
    std::optional<uint32_t> pendingReadCount;
    // May be empty while the system still has the last bytes on their way.
    std::optional<TBuffer> unsent;
};

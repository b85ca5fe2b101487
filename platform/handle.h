#pragma once

#include "platform/io_result.h"

#include <memory>
#include <optional>
#include <span>

namespace platform {

// The system's name for something open: a HANDLE, or a descriptor plus one. Either way 0 and all
// bits set mean none, so the standard input is a handle like any other.
using NativeHandle = uintptr_t;
inline constexpr NativeHandle noHandle = 0;

// A pipe, terminal, serial port or file that is read and written with time limits. The mode of the
// handle is never changed, a file goes on at its current position, and a vanished reader raises
// no signal. For one thread at a time.
class Handle {
public:
    Handle();
    Handle(NativeHandle handle, Ownership ownership);
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    ~Handle();

    bool isOpen() const { return handle != noHandle; }
    NativeHandle native() const { return handle; }

    // Cancels, and closes the handle if it is owned.
    void close();
    // Cancels, and hands the handle over without closing it.
    NativeHandle release();

    // Answers as soon as there is at least one byte. The end of the input is a failure. A time-out
    // loses nothing: what arrives later is there for the next read.
    IoResult read(std::span<uint8_t> into, uint32_t timeoutMs);

    // Writes all bytes, waiting at most the given time for each part. After a time-out `count`
    // bytes have been taken and the rest has not. The last of those taken may still be on their
    // way; the next write, which may be empty, waits for them first.
    IoResult write(std::span<const uint8_t> bytes, uint32_t timeoutMs);

    // Ends the transfers that time-outs have left running.
    void cancel();
    // Asks the system to pass on what it has buffered.
    void flush();

private:
    // What the system needs to keep a transfer running between calls.
    struct Transfers;

    NativeHandle handle = noHandle;
    Ownership ownership = Ownership::borrowed;
    std::unique_ptr<Transfers> transfers;
};

// These belong to the host: borrow them.
NativeHandle standardInput();
NativeHandle standardOutput();

struct Pipe {
    Handle readEnd;
    Handle writeEnd;
};

enum class PipeEnd { read, write };

// Neither end is inherited unasked. The kept one is cheap to poll; the other is of the kind that a
// program expects as a standard handle.
std::optional<Pipe> createPipe(PipeEnd kept);

} // namespace platform

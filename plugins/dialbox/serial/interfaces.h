#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// How the serial devices inside the computer and the streams outside it see the hub, and it them.
namespace dialbox {

// Where a device leaves the bytes that the computer has sent.
class IModemSend {
public:
    virtual ~IModemSend() = default;

    virtual void send(std::span<const uint8_t> bytes) = 0;
};

// A serial device.
class IModemRecv {
public:
    virtual ~IModemRecv() = default;

    virtual void clock(uint32_t cycles) = 0;

    // Offers bytes for the computer. Answers how many of them the device had room for.
    virtual size_t receive(std::span<const uint8_t> bytes) = 0;
};

enum class StreamState { open, ended };

// A connection to the outside.
class IStreamRecv {
public:
    virtual ~IStreamRecv() = default;

    // Writes what is queued, then hands any input to the stream's receiver. Never waits for input.
    virtual StreamState poll() = 0;

    // Keeps bytes for the outside until the next poll.
    virtual void queue(std::span<const uint8_t> bytes) = 0;
};

// Where a stream leaves its input.
class IStreamSend {
public:
    virtual ~IStreamSend() = default;

    virtual void send(IStreamRecv& source, std::span<const uint8_t> bytes) = 0;
};

} // namespace dialbox

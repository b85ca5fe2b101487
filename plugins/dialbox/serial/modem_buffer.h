#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dialbox {

// The bytes waiting inside a serial device, laid out as a snapshot stores them. A buffer towards
// the computer is used with `refill` and `take`, one from the computer with `append` and `clear`.
struct tModemBuffer {
    static constexpr uint32_t capacity = 512;

    // All but the ACIA's transmit buffer leave their last byte unused.
    static constexpr uint32_t fillLimit = capacity - 1;

    uint8_t data[capacity] = {};
    uint32_t length = 0;
    uint32_t position = 0;

    void clear() { length = position = 0; }

    // Appends as many of the bytes as fit, and answers their number.
    size_t refill(std::span<const uint8_t> bytes);
    bool hasUnread() const { return position < length; }
    uint8_t take() { return data[position++]; }

    void append(uint8_t byte) { data[length++] = byte; }
    std::span<const uint8_t> contents() const { return {data, length}; }
};

} // namespace dialbox

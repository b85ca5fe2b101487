#pragma once

#include "platform/handle.h"

namespace platform {

// Scripts see the numbers of these three. Any other number is refused when it is applied.
enum class Parity : uint8_t { none, odd, even, mark, space };
enum class StopBits : uint8_t { one, oneAndAHalf, two };
enum class LineControl : uint8_t { disabled, enabled, handshake, toggle };

struct SerialSettings {
    uint32_t baudRate = 9600;
    uint8_t byteSize = 8;
    Parity parity = Parity::none;
    StopBits stopBits = StopBits::one;
    LineControl dtrControl = LineControl::disabled;
    LineControl rtsControl = LineControl::disabled;

    bool operator==(const SerialSettings&) const = default;
};

// Opens COM<number> for exclusive, raw use; the handle is closed on failure. On Linux that is
// /dev/ttyS<number - 1>, unless the environment variable KORVANE_COM<number> names another device.
Handle openSerialPort(int32_t number);

std::optional<SerialSettings> serialSettings(NativeHandle port);

// A refusal leaves the port as it was. Linux has no 1.5 stop bits, DTR handshake or RTS toggle and
// only the usual rates; a pseudo-terminal also has no parity, other byte sizes or lines to enable.
bool setSerialSettings(NativeHandle port, const SerialSettings& settings);

// Drops the bytes that wait in either direction.
bool clearSerialQueues(NativeHandle port);

} // namespace platform

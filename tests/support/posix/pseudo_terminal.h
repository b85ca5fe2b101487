#pragma once

#include "platform/handle.h"

#include <string>

namespace support {

// A pseudo-terminal that stands in for the serial port COM<number> while it lives.
class PseudoTerminal {
public:
    explicit PseudoTerminal(int number);
    ~PseudoTerminal();

    // The other end of the cable.
    platform::Handle farEnd;
    std::string device;

private:
    std::string variable;
};

} // namespace support

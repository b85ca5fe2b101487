#pragma once

#include <cstdint>
#include <span>

namespace reelcast {

// Where the Ogg stream goes. A failure loses data and is not reported: the recording goes on.
class IEncStream {
public:
    virtual ~IEncStream() = default;

    // Called by one thread at a time.
    virtual void write(std::span<const uint8_t> data) = 0;

    // The recording is about to end, and the host waits for that: a stream whose reader stalls
    // should give up. May be called while another thread is in `write`.
    virtual void hurry() {}
};

} // namespace reelcast

#pragma once

#include <cstdint>
#include <span>

namespace reelcast {

// Where the Ogg stream goes, a page at a time. A failure loses data and is not reported: the
// recording goes on.
class IEncStream {
public:
    virtual ~IEncStream() = default;

    // Called by one thread at a time.
    virtual void writePage(std::span<const uint8_t> header, std::span<const uint8_t> body) = 0;

    // The pages written so far are the stream headers, without which no reader can decode the rest.
    virtual void endHeaders() {}

    // The recording is about to end, and the host waits for that: a stream whose reader stalls
    // should give up. May be called while another thread is in `writePage`.
    virtual void hurry() {}
};

} // namespace reelcast

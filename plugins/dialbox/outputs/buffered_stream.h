#pragma once

#include "plugins/dialbox/serial/interfaces.h"

#include <array>
#include <vector>

namespace dialbox {

// What the streams have in common: a bounded queue towards the outside, and a receiver for input.
class CBufferedStream : public IStreamRecv {
public:
    // Drops the bytes if the outside has let too many pile up.
    void queue(std::span<const uint8_t> bytes) final
    {
        if (outputBuffer.size() <= maxQueued)
            outputBuffer.insert(outputBuffer.end(), bytes.begin(), bytes.end());
    }

protected:
    explicit CBufferedStream(IStreamSend& receiver) : receiver(receiver) {}

    // Hands on what has been read into the input buffer.
    void deliver(size_t count) { receiver.send(*this, std::span(inputBuffer).first(count)); }

    std::array<uint8_t, 0x4000> inputBuffer{};
    std::vector<uint8_t> outputBuffer;

private:
    static constexpr size_t maxQueued = 0xFFFF;

    IStreamSend& receiver;
};

} // namespace dialbox

#pragma once

#include "plugins/reelcast/encoder/ogg_stream.h"

#include <memory>
#include <vorbis/codec.h>

namespace reelcast {

// Sound is taken as 16-bit mono at this rate, whatever rate the host names.
constexpr int sampleRate = 44100;
constexpr size_t bytesPerSample = 2;

// The Vorbis stream of a recording. Call `writeIdentification`, `writeRemainingHeaders`, any number
// of `encode` and `finish`, in this order.
class CAudioTrack {
public:
    // Answers null when Vorbis cannot be set up.
    static std::unique_ptr<CAudioTrack> create(int serialNumber, CPageMux& mux);
    ~CAudioTrack();

    void writeIdentification();
    void writeRemainingHeaders();
    void encode(std::span<const uint8_t> samples);
    void finish();

private:
    CAudioTrack(int serialNumber, CPageMux& mux);

    bool setUp();
    void analyse(size_t sampleCount);

    COggStream stream;
    vorbis_info info;
    vorbis_dsp_state analysis{};
    vorbis_block block{};
};

} // namespace reelcast

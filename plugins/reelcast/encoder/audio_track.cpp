#include "plugins/reelcast/encoder/audio_track.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisenc.h>

namespace reelcast {
namespace {

constexpr int channelCount = 1;
constexpr float quality = 0.0f;
constexpr float sampleScale = 1.0f / 32768;

// Vorbis copies the first samples that it is given to the stack, however many they are.
constexpr size_t maxSamplesAtOnce = 4096;

} // namespace

std::unique_ptr<CAudioTrack> CAudioTrack::create(int serialNumber, CPageMux& mux)
{
    std::unique_ptr<CAudioTrack> track(new CAudioTrack(serialNumber, mux));
    return track->setUp() ? std::move(track) : nullptr;
}

// A Vorbis granule position counts the samples up to the end of the packet.
CAudioTrack::CAudioTrack(int serialNumber, CPageMux& mux)
    : stream(serialNumber, mux,
             [](ogg_int64_t samples) { return static_cast<double>(samples) / sampleRate; })
{
    vorbis_info_init(&info);
}

CAudioTrack::~CAudioTrack()
{
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&analysis);
    vorbis_info_clear(&info);
}

bool CAudioTrack::setUp()
{
    return vorbis_encode_init_vbr(&info, channelCount, sampleRate, quality) == 0 &&
           vorbis_analysis_init(&analysis, &info) == 0 && vorbis_block_init(&analysis, &block) == 0;
}

void CAudioTrack::writeIdentification()
{
    vorbis_comment noComments{};
    ogg_packet identification, comments, codebooks;
    if (vorbis_analysis_headerout(&analysis, &noComments, &identification, &comments, &codebooks))
        return;
    stream.add(identification);
    stream.flush();
    stream.add(comments);
    stream.add(codebooks);
}

void CAudioTrack::writeRemainingHeaders()
{
    stream.flush();
}

void CAudioTrack::encode(std::span<const uint8_t> samples)
{
    while (const size_t count = std::min(samples.size() / bytesPerSample, maxSamplesAtOnce)) {
        float* channel = vorbis_analysis_buffer(&analysis, static_cast<int>(count))[0];
        for (size_t i = 0; i < count; ++i) {
            int16_t sample;
            std::memcpy(&sample, &samples[i * bytesPerSample], sizeof sample);
            channel[i] = sample * sampleScale;
        }
        analyse(count);
        samples = samples.subspan(count * bytesPerSample);
    }
}

void CAudioTrack::finish()
{
    analyse(0);
    stream.flush();
}

// Encodes the samples just put into the analysis buffer. None at all means the end of the sound.
void CAudioTrack::analyse(size_t sampleCount)
{
    vorbis_analysis_wrote(&analysis, static_cast<int>(sampleCount));
    while (vorbis_analysis_blockout(&analysis, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        for (ogg_packet packet; vorbis_bitrate_flushpacket(&analysis, &packet) == 1;) {
            stream.add(packet);
            stream.writeFullPages();
        }
    }
}

} // namespace reelcast

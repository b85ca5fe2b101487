#include "plugins/loopshot/wav_file.h"

#include "engine/core/byte_order.h"
#include "engine/core/encoding.h"
#include "plugins/common/export_guard.h"

#include <algorithm>

namespace loopshot {
namespace {

constexpr uint32_t headerSize = 44;
constexpr uint32_t headerSizeInsideRiff = 36;
constexpr uint32_t maxDataSize = UINT32_MAX - headerSizeInsideRiff;
constexpr uint32_t formatChunkSize = 16;
constexpr uint16_t pcm = 1;
constexpr uint16_t channelCount = 1;

// The defaults are what stands in the file while it is being recorded.
struct CWavHeader {
    uint32_t sampleSize = 2;
    uint32_t sampleRate = 0;
    uint32_t dataSize = 0;

    TBuffer bytes() const
    {
        TBuffer output;
        TByteWriter writer(output);
        writer.bytes(asBytes("RIFF"));
        writer.little(headerSizeInsideRiff + dataSize);
        writer.bytes(asBytes("WAVEfmt "));
        writer.little(formatChunkSize);
        writer.little(pcm);
        writer.little(channelCount);
        writer.little(sampleRate);
        writer.little(sampleRate * sampleSize);
        writer.little(static_cast<uint16_t>(sampleSize));
        writer.little(static_cast<uint16_t>(sampleSize * 8));
        writer.bytes(asBytes("data"));
        writer.little(dataSize);
        return output;
    }
};

} // namespace

CWavFile::CWavFile(std::u16string_view path, uint32_t sampleSize, uint32_t sampleRate)
    : file(path, platform::forReplacing), sampleSize(sampleSize), sampleRate(sampleRate)
{
    // Samples in the place of a missing header would be written over at the end.
    if (!file.write(CWavHeader().bytes()))
        file.close();
}

CWavFile::~CWavFile()
{
    if (file.seek(0))
        plugin::guarded([this] {
            file.write(CWavHeader{sampleSize, sampleRate, dataSize}.bytes());
        });
    file.sync();
}

void CWavFile::append(std::span<const uint8_t> samples)
{
    const size_t room = (maxDataSize - dataSize) / sampleSize * sampleSize;
    samples = samples.first(std::min(samples.size(), room));
    if (file.write(samples)) {
        dataSize += static_cast<uint32_t>(samples.size());
    } else if (const auto end = file.position()) {
        // A full disk may take half a sample, which would turn all later ones into noise.
        const auto written = static_cast<uint32_t>(*end - headerSize - dataSize);
        dataSize += written / sampleSize * sampleSize;
        file.seek(uint64_t{headerSize} + dataSize);
    }
}

} // namespace loopshot

#pragma once

#include "platform/file.h"

namespace loopshot {

// A WAV file of one PCM channel being recorded. Once the object is gone, the header describes
// exactly the bytes that reached the file.
class CWavFile {
public:
    CWavFile(std::u16string_view path, uint32_t sampleSize, uint32_t sampleRate);
    ~CWavFile();

    // Stores the bytes as they come. What the format's 32-bit sizes cannot count is dropped.
    void append(std::span<const uint8_t> samples);

private:
    platform::File file;
    uint32_t sampleSize;
    uint32_t sampleRate;
    uint32_t dataSize = 0;
};

} // namespace loopshot

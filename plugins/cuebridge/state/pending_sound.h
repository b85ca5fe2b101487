#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace cuebridge {

class CScript;

// The samples that have come since the last Calc event.
class CPendingSound {
public:
    // May be called on any thread. More than a megabyte is not kept: all of it is dropped.
    void append(int format, int sampleRate, int count, const void* samples);

    // Hands what there is to the script's Sound function, and starts anew.
    void flush(CScript& script);

private:
    void clear();

    std::mutex soundLock;
    int soundFormat = 0;
    int soundRate = 0;
    int soundSamples = 0;
    std::vector<uint8_t> soundBuffer;
};

} // namespace cuebridge

#include "plugins/cuebridge/state/pending_sound.h"

#include "plugins/cuebridge/script.h"
#include "plugins/interface/korvane_plugin.h"

namespace cuebridge {

void CPendingSound::append(int format, int sampleRate, int count, const void* samples)
{
    constexpr size_t capacity = 0x100000;
    if (count < 0)
        return;
    const size_t size = static_cast<size_t>(count) * (format == emxSound16Bit ? 2 : 1);

    const std::lock_guard lock(soundLock);
    if (size > capacity - soundBuffer.size())
        return clear();
    const auto* bytes = static_cast<const uint8_t*>(samples);
    soundBuffer.insert(soundBuffer.end(), bytes, bytes + size);
    soundSamples += count;
    soundFormat = format;
    soundRate = sampleRate;
}

void CPendingSound::flush(CScript& script)
{
    std::unique_lock lock(soundLock);
    if (soundSamples == 0 || !script.definesAny(Event::sound))
        return clear();

    const CContent bytes = CContent::buffer(soundBuffer);
    const int format = soundFormat;
    const int sampleRate = soundRate;
    const int count = soundSamples;
    clear();
    // The host's audio thread does not wait for the script.
    lock.unlock();
    script.call(Event::sound, format, sampleRate, count, bytes);
}

void CPendingSound::clear()
{
    soundSamples = 0;
    soundBuffer.clear();
}

} // namespace cuebridge

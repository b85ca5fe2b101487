#include "plugins/loopshot/recorder.h"

#include "plugins/common/host_record.h"

#include <algorithm>
#include <cstring>

namespace loopshot {

void CRecorder::start(const tPluginHost& host, const CSettings& settings)
{
    stop();
    const uint32_t run = stops;

    const auto fps = plugin::intVariable(host, "fps");
    if (!fps || stoppedSince(run))
        return;
    tPalette palette;
    const void* colours = host.getVariable("palette");
    if (!colours || stoppedSince(run))
        return;
    std::memcpy(palette.data(), colours, sizeof palette);
    const tWaveFormat sound = settings.wantsWaveFile() ? waveFormat(host, run) : std::nullopt;
    if (stoppedSince(run))
        return;

    tGifOptions options = settings.gifOptions();
    frameSkip = std::max(*fps / (options.rate + 1), 1);
    // The frames' delays follow the pictures as they are taken, which is near the rate asked for
    // but not always at it: at 50 pictures a second, "3" takes one picture in 13. A host that
    // gives no rate of its own gets the rate asked for.
    if (*fps > 0)
        options.clock = {.step = static_cast<uint32_t>(frameSkip + 1),
                         .perSecond = static_cast<uint32_t>(*fps)};
    else
        options.clock = {.step = 1, .perSecond = static_cast<uint32_t>(options.rate)};
    gif.emplace(plugin::recordingPath(u"C64_animation.gif"), palette, options);
    if (sound)
        wave.emplace(plugin::recordingPath(u"C64_animation.wav"), sound->first, sound->second);
}

CRecorder::tWaveFormat CRecorder::waveFormat(const tPluginHost& host, uint32_t run) const
{
    const auto format = plugin::intVariable(host, "soundFormat");
    if (!format || stoppedSince(run))
        return std::nullopt;
    const auto rate = plugin::intVariable(host, "sampleRate");
    const auto sampleSize = plugin::sampleSize(*format);
    if (!rate || !sampleSize)
        return std::nullopt;
    return std::pair(*sampleSize, *rate);
}

void CRecorder::stop()
{
    ++stops;
    gif.reset();
    wave.reset();
}

void CRecorder::addPicture(const plugin::tPicture& picture)
{
    if (!gif || !gif->accepts(picture))
        return;
    if (pictureCounter < frameSkip) {
        ++pictureCounter;
        return;
    }
    pictureCounter = 0;
    gif->append(picture);
}

void CRecorder::addSound(std::span<const uint8_t> samples)
{
    if (wave)
        wave->append(samples);
}

} // namespace loopshot

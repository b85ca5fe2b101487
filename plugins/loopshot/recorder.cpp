#include "plugins/loopshot/recorder.h"

#include "plugins/common/host_record.h"

#include <algorithm>
#include <cstring>

namespace loopshot {

void CRecorder::start(const tPluginHost& host, const CSettings& settings)
{
    stop();

    const auto fps = plugin::intVariable(host, "fps");
    const void* colours = host.getVariable("palette");
    if (!fps || !colours)
        return;

    tPalette palette;
    std::memcpy(palette.data(), colours, sizeof palette);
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

    if (settings.wantsWaveFile())
        startWave(host);
}

void CRecorder::startWave(const tPluginHost& host)
{
    const auto format = plugin::intVariable(host, "soundFormat");
    const auto rate = plugin::intVariable(host, "sampleRate");
    if (!format || !rate)
        return;
    if (const auto sampleSize = plugin::sampleSize(*format))
        wave.emplace(plugin::recordingPath(u"C64_animation.wav"), *sampleSize, *rate);
}

void CRecorder::stop()
{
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

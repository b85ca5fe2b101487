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
    const tGifOptions options = settings.gifOptions();
    frameSkip = std::max(*fps / (options.rate + 1), 1);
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

#pragma once

#include "plugins/loopshot/gif_file.h"
#include "plugins/loopshot/settings.h"
#include "plugins/loopshot/wav_file.h"

#include <optional>
#include <utility>

namespace loopshot {

// Records the host's pictures and sound into the documents folder. All the work is done inside
// these calls. While no recording runs, pictures and sound are ignored.
class CRecorder {
public:
    bool isRecording() const { return gif.has_value(); }

    // Does nothing if the host does not tell its picture rate and its palette. The host may stop
    // the recording, or end the plugin, from inside its answers: the start then asks nothing more
    // and opens no file.
    void start(const tPluginHost& host, const CSettings& settings);
    void stop();

    void addPicture(const plugin::tPicture& picture);
    void addSound(std::span<const uint8_t> samples);

private:
    // The sample size and rate of a sound that the host can describe.
    using tWaveFormat = std::optional<std::pair<uint32_t, int32_t>>;

    tWaveFormat waveFormat(const tPluginHost& host, uint32_t run) const;
    bool stoppedSince(uint32_t run) const { return stops != run; }

    std::optional<CGifFile> gif;
    std::optional<CWavFile> wave;

    // The pictures to pass over before each captured one. The count runs on across recordings.
    int frameSkip = 0;
    int pictureCounter = 0;
    // Counts the calls of `stop`, by which a start sees that it has been stopped meanwhile.
    uint32_t stops = 0;
};

} // namespace loopshot

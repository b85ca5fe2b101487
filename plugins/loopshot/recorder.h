#pragma once

#include "plugins/loopshot/gif_file.h"
#include "plugins/loopshot/settings.h"
#include "plugins/loopshot/wav_file.h"

namespace loopshot {

// Records the host's pictures and sound into the documents folder. All the work is done inside
// these calls. While no recording runs, pictures and sound are ignored.
class CRecorder {
public:
    bool isRecording() const { return gif.has_value(); }

    // Does nothing if the host does not tell its picture rate and its palette.
    void start(const tPluginHost& host, const CSettings& settings);
    void stop();

    void addPicture(const plugin::tPicture& picture);
    void addSound(std::span<const uint8_t> samples);

private:
    void startWave(const tPluginHost& host);

    std::optional<CGifFile> gif;
    std::optional<CWavFile> wave;

    // The pictures to pass over before each captured one. The count runs on across recordings.
    int frameSkip = 0;
    int pictureCounter = 0;
};

} // namespace loopshot

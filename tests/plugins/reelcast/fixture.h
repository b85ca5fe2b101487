#pragma once

#include "tests/plugins/common/recording.h"
#include "tests/plugins/reelcast/ogg_reader.h"
#include "tests/support/wait_until.h"

// The plugin's queues hold 3 pictures and 15 sound blocks. A test that counts on every one of them
// either stays within that or waits for the encoder.
class Reelcast : public recording::Fixture {
protected:
    emuhost::CPlugin& load(std::string commandLine = {})
    {
        machine.commandLine = std::move(commandLine);
        return machine.load("reelcast");
    }

    void setVideoMode(int width, int height, int fps)
    {
        machine.variables["pixelWidth"] = width;
        machine.variables["pixelHeight"] = height;
        machine.variables["fps"] = fps;
    }

    // Noise, which takes more than a whole Ogg page, and so pushes all earlier pictures out.
    void showNoise()
    {
        show(recording::noisyImage(emuhost::CScreen::width, emuhost::CScreen::height, ++seed));
    }

    tOggFile recorded() const { return tOggFile(support::readFile(videoPath)); }

    const std::string videoPath = path("C64_video.ogv");

private:
    uint32_t seed = 0;
};

#pragma once

#include "tests/plugins/common/recording.h"

class Loopshot : public recording::Fixture {
protected:
    static constexpr const emuhost::Palette& palette = emuhost::CScreen::palette;

    // At this rate every second picture is captured.
    Loopshot() { plugin.choose("Frame Rate", "25"); }

    void capture(const recording::tImage& image)
    {
        show(image);
        show(image);
    }

    emuhost::CPlugin& plugin = machine.load("loopshot");
    const std::string gifPath = path("C64_animation.gif");
    const std::string wavPath = path("C64_animation.wav");
};

#pragma once

#include "examples/emuhost/machine.h"
#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/folder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

// What the tests of the two recording plugins share.
namespace recording {

// Pixels of 0x00RRGGBB, addressed from the top left and stored as a host delivers them.
struct tImage {
    tImage(int width, int height, uint32_t colour = 0)
        : width(width), height(height), pixels(static_cast<size_t>(width * height), colour)
    {}

    uint32_t& at(int x, int y) { return pixels[(height - 1 - y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[(height - 1 - y) * width + x]; }

    void fill(int left, int top, int columns, int rows, uint32_t colour)
    {
        for (int y = top; y < top + rows; ++y)
            std::fill_n(&at(left, y), columns, colour);
    }

    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// Every pixel is drawn from the colours given, or from all if none are.
inline tImage noisyImage(int width, int height, uint32_t seed,
                         std::span<const uint32_t> colours = {})
{
    std::mt19937 random(seed);
    tImage image(width, height);
    for (uint32_t& pixel : image.pixels)
        pixel = colours.empty() ? random() & 0xFFFFFF : colours[random() % colours.size()];
    return image;
}

// A machine and a documents folder without recordings. On Windows that folder is the one of the
// user, whom the Wine runner makes up afresh.
class Fixture : public testing::Test {
protected:
    Fixture()
    {
        platform::setEnvironmentVariable(u"XDG_DOCUMENTS_DIR", folder.widePath());
        for (const char* name : {"C64_video.ogv", "C64_animation.gif", "C64_animation.wav"})
            std::filesystem::remove(path(name));
    }

    static std::string path(std::string_view name)
    {
        return platform::toUtf8(platform::documentsFolder()).append("/").append(name);
    }

    void pressInsert() { machine.pressKey(emxKeyInsert); }

    void show(const tImage& image)
    {
        machine.showPicture(emxPictureRgb, image.width, image.height, image.pixels.data());
    }

    void play(std::span<const int16_t> samples)
    {
        machine.playSound(emxSound16Bit, emuhost::CVoice::sampleRate,
                          static_cast<int>(samples.size()), samples.data());
    }

    support::TempFolder folder;
    emuhost::CMachine machine;
};

} // namespace recording

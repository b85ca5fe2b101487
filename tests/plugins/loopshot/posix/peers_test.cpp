#include "engine/core/scope_guard.h"
#include "tests/plugins/common/decoders.h"
#include "tests/plugins/common/manual.h"
#include "tests/plugins/loopshot/fixture.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace recording;

namespace {

TEST_F(Loopshot, DecodesPixelForPixel)
{
    constexpr int width = 101;
    constexpr int height = 67;
    constexpr uint32_t notInPalette = 0x123456;

    std::vector<tImage> images{noisyImage(width, height, 1, palette),
                               noisyImage(width, height, 2, std::span(palette).first(2)),
                               tImage(width, height, palette[5])};
    images.push_back(images.back());
    images.back().fill(10, 20, 30, 5, palette[15]);
    images.push_back(images.back());
    images.back().at(width - 1, 40) = notInPalette;

    std::vector<uint32_t> expected;
    pressInsert();
    for (const tImage& image : images) {
        capture(image);
        for (int i = 0; i < width * height; ++i)
            expected.push_back(image.at(i % width, i / width));
    }
    pressInsert();
    std::ranges::replace(expected, notInPalette, palette[0]);
    EXPECT_TRUE(decodeFrames(gifPath) == expected);

    // What gifsicle has read shows in the file that it writes with its own compressor.
    const std::string copy = path("copy.gif");
    outputOf({"gifsicle", "--unoptimize", "-o", copy, gifPath});
    EXPECT_TRUE(decodeFrames(copy) == expected);
}

TEST_F(Loopshot, BlackNeedNotBeTheFirstColour)
{
    machine.variables["palette"] = emuhost::Palette{0xFF0000, 0x000000};
    pressInsert();
    capture(tImage(3, 1, 0x000000));
    pressInsert();
    EXPECT_EQ(decodeFrames(gifPath), std::vector<uint32_t>(3, 0x000000));
}

TEST_F(Loopshot, AFullDiskCostsWholeSamplesOnly)
{
    const std::string samples = support::noise(400);
    pressInsert();
    {
        rlimit before;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        const TScopeExit restore([&] {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, handler);
        });
        const rlimit headerAnd101Bytes{44 + 101, before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &headerAnd101Bytes), 0);
        machine.playSound(emxSound16Bit, 44100, 100, samples.data());
    }
    machine.playSound(emxSound16Bit, 44100, 100, &samples[200]);
    pressInsert();
    EXPECT_EQ(decodeSound(wavPath), samples.substr(0, 100) + samples.substr(200));
}

TEST_F(Loopshot, TheExampleOfTheManualWorks)
{
    const support::CommandResult result = manual::runShellExamples("loopshot.md", folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.output.find("logical screen 384x272"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("loop count 3"), std::string::npos) << result.output;
    EXPECT_EQ(decodeSound(folder.path("Documents/C64_animation.wav")).size(),
              2 * 44100 * sizeof(int16_t));
}

} // namespace

#include "engine/core/scope_guard.h"
#include "tests/plugins/common/decoders.h"
#include "tests/plugins/common/manual.h"
#include "tests/plugins/loopshot/fixture.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sstream>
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

// A player shows each frame for the delay written with it. Each picture is to stay on screen from
// when it came until the next changed one came, or the recording ended, at every frame rate.
TEST_F(Loopshot, PlayersShowEachPictureWhenAndAsLongAsItCame)
{
    constexpr double hostStep = 1.0 / emuhost::CMachine::framesPerSecond;
    // A delay is a whole number of hundredths, each rounded, but they never drift.
    constexpr double tolerance = 0.0051;
    constexpr int capturesOfEach[] = {75, 1, 3, 10, 2}; // A title held for many frames first.
    // The rate asked for, and how many of the host's pictures make one taken.
    const std::pair<const char*, int> rates[] = {{"25", 2}, {"12", 4}, {"6", 8}, {"3", 13}};

    for (const auto& [rate, picturesPerCapture] : rates) {
        SCOPED_TRACE(rate);
        plugin.choose("Frame Rate", rate);

        // When each picture came, and when the recording ended, in seconds from the first picture.
        std::vector<double> arrived;
        int shown = 0;
        pressInsert();
        for (size_t i = 0; i < std::size(capturesOfEach); ++i) {
            arrived.push_back(shown * hostStep);
            for (int k = 0; k < capturesOfEach[i] * picturesPerCapture; ++k, ++shown)
                show(tImage(8, 8, palette[i + 1]));
        }
        arrived.push_back(shown * hostStep);
        pressInsert();

        // Each line holds the time at which a frame begins and how long it lasts.
        std::istringstream lines(outputOf({"ffprobe", "-v", "error", "-show_entries",
                                           "frame=best_effort_timestamp_time,pkt_duration_time",
                                           "-of", "csv=p=0", gifPath}));
        size_t frame = 0;
        for (std::string line; std::getline(lines, line); ++frame) {
            ASSERT_LT(frame + 1, arrived.size()) << line;
            double start = 0;
            double duration = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &start, &duration), 2) << line;
            EXPECT_NEAR(start, arrived[frame], tolerance) << frame;
            EXPECT_NEAR(start + duration, arrived[frame + 1], tolerance) << frame;
        }
        EXPECT_EQ(frame + 1, arrived.size());
    }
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

TEST(LoopshotManual, TheExampleWorksWhereverTheDocumentsAre)
{
    using manual::Documents;
    for (const Documents documents : {Documents::usual, Documents::home, Documents::chosen}) {
        const support::TempFolder home;
        const support::CommandResult result =
            manual::runShellExamples("loopshot.md", home.path(), documents);
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_NE(result.output.find("logical screen 384x272"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("loop count 3"), std::string::npos) << result.output;
        const std::string folder = manual::documentsFolder(home.path(), documents);
        EXPECT_EQ(decodeSound(folder + "/C64_animation.wav").size(), 2 * 44100 * sizeof(int16_t));
    }
}

} // namespace

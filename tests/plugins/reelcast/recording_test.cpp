/*
 * Checks the plugin against a simulated host by reading the Ogg file that it leaves, or the stream
 * that it writes to standard output. A test sets the video mode and loads the plugin, presses
 * INSERT to start, hands over pictures and sound, and presses INSERT again, after which recorded()
 * parses the result. Pages, packets, granules and the bytes of the identification headers are
 * compared directly, with no decoder involved.
 */
#include "engine/core/byte_order.h"
#include "tests/plugins/reelcast/fixture.h"
#include "tests/plugins/reelcast/stdout_pipe.h"

using namespace std::string_literals;
using emuhost::tExports;
using recording::tImage;

namespace {

int theoraQuality(const tOggFile& file)
{
    // The quality is the upper six bits of this byte of the Theora header: 0xC0 gives 48. The cast
    // comes first because a negative char would shift to a negative number.
    return static_cast<uint8_t>(file.tracks.at(0).identification.at(40)) >> 2;
}

TEST_F(Reelcast, IntroducesItselfAndRefusesAForeignRecord)
{
    emuhost::CPlugin& plugin = machine.open("reelcast");
    // A host record one too small must be refused without a text on the screen. The size is
    // restored below, and the same plugin must then start.
    --machine.hostRecord.size;
    EXPECT_FALSE(plugin.initialize());
    EXPECT_TRUE(machine.takeTexts().empty());

    ++machine.hostRecord.size;
    ASSERT_TRUE(plugin.initialize());
    EXPECT_STREQ(plugin.record.pluginName, "Video Plugin");
    EXPECT_STREQ(plugin.record.pluginVersion, "1.1");
    EXPECT_EQ(plugin.record.ignoreFlags, 7u);
    EXPECT_EQ(machine.takeTexts(), std::vector{"Press \"INSERT\" key to start/stop recording"s});
}

TEST_F(Reelcast, AnEmptyRecordingHasItsHeadersAndItsEnds)
{
    load();
    setVideoMode(370, 258, 25);
    pressInsert();
    pressInsert();

    const tOggFile file = recorded();
    // Each track has three pages: its identification, its other headers and its end. The
    // identification pages of both come before anything else, as Ogg demands.
    EXPECT_EQ(file.trackOfPage, (std::vector<size_t>{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(file.strayBytes, 0u);
    ASSERT_EQ(file.tracks.size(), 2u);
    EXPECT_TRUE(file.tracks[0].ended && file.tracks[1].ended);
    // Skips the packet type, the name "theora" and three bytes of version. A picture of 370 x 258
    // needs 0x18 = 24 by 0x11 = 17 blocks, or 384 x 272, and the rate is 25000 / 1000 = 25. The
    // literals need their suffix, since they contain zero bytes.
    EXPECT_EQ(file.tracks[0].identification.substr(10),
              "\0\x18\0\x11"               // The frame in blocks of 16.
              "\0\x01\x72\0\x01\x02\6\x08" // The picture and its offset from the bottom left.
              "\0\0\x61\xA8\0\0\x03\xE8"   // The frame rate.
              "\0\x04\x46\0\x03\xE8"       // The pixel aspect.
              "\2\x06\x0A\x9F\xC0\x98"s);  // Colour space, bit rate, quality, shift and 4:4:4.
    // Vorbis stores numbers with the low byte first: one channel, then 0xAC44 = 44100 samples a
    // second.
    EXPECT_TRUE(file.tracks[1].identification.starts_with("\1vorbis\0\0\0\0\1\x44\xAC\0\0"s));
}

TEST_F(Reelcast, KeepsThePictureSizeThatTheHostNoLongerTells)
{
    emuhost::CPlugin& plugin = load();
    setVideoMode(370, 258, 25);
    pressInsert();
    pressInsert();

    // One variable is zero and the other is gone. The plugin has to fall back on the size that it
    // saw before, even across a new initialisation.
    machine.variables["pixelWidth"] = 0;
    machine.variables.erase("pixelHeight");
    plugin.deinitialize();
    ASSERT_TRUE(plugin.initialize());
    pressInsert();
    pressInsert();
    EXPECT_EQ(recorded().tracks.at(0).identification.substr(14, 6), "\0\x01\x72\0\x01\x02"s);
}

TEST_F(Reelcast, TakesTheQualityFromTheCommandLine)
{
    // At most two digits count, so "100" gives 10, and "99" is cut to the maximum of 63. Zero, no
    // digits and no text at all give the default of 48.
    const std::pair<std::string, int> cases[] = {{"63", 63}, {"99", 63}, {"7 x", 7}, {"100", 10},
                                                 {"0", 48},  {"x", 48},  {"", 48}};
    for (const auto& [text, quality] : cases) {
        emuhost::CPlugin& plugin = load("emu --no-audio --video-quality=" + text);
        pressInsert();
        // Unloading in the middle of a recording must finish the file, as INSERT is not pressed
        // again.
        machine.unload(plugin);
        EXPECT_EQ(theoraQuality(recorded()), quality) << text;
        EXPECT_EQ(recorded().tracks.size(), 1u);
    }
}

TEST_F(Reelcast, AChosenQualityHoldsFromTheNextStartToTheDeinitialising)
{
    emuhost::CPlugin& plugin = load();
    const auto recordedQuality = [&] {
        pressInsert();
        pressInsert();
        return theoraQuality(recorded());
    };

    // Each choice is made during a recording, which goes on with the quality that it began with.
    int previous = 48;
    for (const auto& [option, quality] :
         {std::pair("High", 54), {"Max", 63}, {"Default", 48}, {"Low", 12}}) {
        pressInsert();
        ASSERT_TRUE(plugin.choose("Video Quality", option));
        pressInsert();
        // The recording that was running keeps the quality of the round before: with "Max" chosen
        // it still shows 54, and only the next one shows 63.
        EXPECT_EQ(theoraQuality(recorded()), previous) << option;
        EXPECT_EQ(recordedQuality(), quality) << option;
        previous = quality;
    }

    tPluginConfig config = plugin.settings();
    EXPECT_EQ(config.items[0].selected, 0u);
    // Applying this index changes nothing, and the quality stays at the 12 of "Low".
    config.items[0].selected = 4;
    plugin.call(&tExports::configuration, emxConfigApply, &config);
    EXPECT_EQ(recordedQuality(), 12);

    plugin.deinitialize();
    ASSERT_TRUE(plugin.initialize());
    EXPECT_EQ(recordedQuality(), 48);
}

TEST_F(Reelcast, SoundSetsThePaceOnceThereIsAny)
{
    setVideoMode(32, 32, 25);
    load();
    // A picture lasts 1764 samples, and the sound has to be more than one picture ahead.
    for (const auto& [samples, pictures] : {std::pair(0, 3), {4400, 1}, {6000, 2}, {44100, 3}}) {
        pressInsert();
        // Sound of 8 bits is ignored: the last granule below counts the samples of the 16-bit
        // sound alone.
        machine.playSound(emxSound8Bit, 44100, 4, "8bit");
        play(std::vector<int16_t>(samples));
        for (const uint32_t colour : {0xFF0000, 0x00FF00, 0x0000FF})
            show(tImage(32, 32, colour));
        pressInsert();

        const tOggFile file = recorded();
        EXPECT_EQ(file.tracks.at(0).dataPackets, pictures) << samples;
        EXPECT_EQ(file.tracks.at(1).lastGranule, samples);
    }
}

TEST_F(Reelcast, RecordsSoundAloneWhenTheoraRefuses)
{
    load();
    // A negative width and an enormous frame rate are both refused. The recording must go on
    // without a video track, and its only track is then the sound.
    for (const auto& [width, fps] : {std::pair(-5, 25), {32, 1 << 29}}) {
        setVideoMode(width, 32, fps);
        pressInsert();
        play(std::vector<int16_t>(1000));
        show(tImage(32, 32));
        pressInsert();

        const tOggFile file = recorded();
        ASSERT_EQ(file.tracks.size(), 1u);
        EXPECT_TRUE(file.tracks[0].ended);
        EXPECT_EQ(file.tracks[0].lastGranule, 1000);
    }
}

TEST_F(Reelcast, IgnoresImpossibleCalls)
{
    // Just four bytes lie behind this pointer, so a call that was not rejected would read past
    // them.
    const uint32_t data = 0;
    load();
    pressInsert();
    show(tImage(1, 1));
    machine.showPicture(emxPictureRgb, -100, -100, &data);
    machine.showPicture(emxPictureRgb + 1, 100, 100, &data);
    machine.playSound(emxSound16Bit, 44100, -1, &data);
    pressInsert();

    const tOggFile file = recorded();
    // Only the one proper picture has been recorded, and no sound.
    EXPECT_EQ(file.tracks.at(0).dataPackets, 1);
    EXPECT_EQ(file.tracks.at(1).lastGranule, 0);
}

TEST_F(Reelcast, StreamsToStandardOutput)
{
    const std::string output = standardOutputOf([&] {
        emuhost::CPlugin& plugin = load("--stream-video");
        show(tImage(8, 8));
        pressInsert();
        show(tImage(8, 8, 0xFFFFFF));
        plugin.deinitialize();
    });

    constexpr std::string_view header = "Content-type: video/ogg\n\n";
    ASSERT_TRUE(output.starts_with(header));
    const tOggFile stream(output.substr(header.size()));
    EXPECT_EQ(stream.strayBytes, 0u);
    // Pictures from before and after the key press both arrive, so INSERT does not interrupt a
    // stream, nor does it start a recording in a file.
    EXPECT_EQ(stream.tracks.at(0).dataPackets, 2);
    EXPECT_TRUE(stream.tracks.at(0).ended && stream.tracks.at(1).ended);
    EXPECT_FALSE(std::filesystem::exists(videoPath));
}

// A host that waited for the encoder would spend half a second on each of several thousand writes.
TEST_F(Reelcast, AStalledOrVanishedReaderHoldsNothingUp)
{
    const tImage noise[] = {recording::noisyImage(384, 272, 1), recording::noisyImage(384, 272, 2)};
    for (const bool vanished : {false, true}) {
        const auto start = std::chrono::steady_clock::now();
        {
            CStdoutPipe redirection;
            emuhost::CPlugin& plugin = load("--stream-video --no-audio");
            // In the first round the pipe stays open but nobody reads it, so it fills up. In the
            // second, writing to it fails. The end is closed only after loading, so the plugin
            // starts with a reader in both.
            if (vanished)
                redirection.pipe.readEnd.close();
            for (int i = 0; i < 1000; ++i)
                show(noise[i % 2]);
            // The plugin has to go before the redirection does, and the time it takes to finish
            // counts towards the limit.
            machine.unload(plugin);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2));
    }
}

} // namespace

#include "engine/core/byte_order.h"
#include "tests/plugins/common/reentry.h"
#include "tests/plugins/loopshot/fixture.h"

using namespace std::string_literals;
using emuhost::tExports;
using recording::tImage;
using support::readFile;

namespace {

constexpr size_t gifHeaderSize = 80;
constexpr size_t loopCountOffset = 77;
constexpr size_t wavHeaderSize = 44;

template <typename Number>
int64_t numberAt(const std::string& bytes, size_t offset)
{
    return loadLittle<Number>(support::asBytes(bytes.substr(offset, sizeof(Number))).data());
}

using Frames = std::vector<std::string>;

// Each frame as "384x100+0+20 for 4": its rectangle and its delay.
Frames framesOf(const std::string& gif)
{
    Frames frames;
    size_t at = gifHeaderSize;
    while (gif.at(at) != ';') {
        const auto field = [&](size_t offset) {
            return std::to_string(numberAt<uint16_t>(gif, at + offset));
        };
        frames.push_back(field(13) + "x" + field(15) + "+" + field(9) + "+" + field(11) + " for " +
                         field(4));
        at += 19;
        while (const size_t blockSize = static_cast<uint8_t>(gif.at(at++)))
            at += blockSize;
    }
    EXPECT_EQ(at + 1, gif.size());
    return frames;
}

TEST_F(Loopshot, IntroducesItselfAndItsSettings)
{
    EXPECT_STREQ(plugin.record.pluginName, "Quarn's GIF Plugin");
    EXPECT_STREQ(plugin.record.pluginVersion, "1.1");
    EXPECT_EQ(plugin.record.serialDeviceNumber, 8);
    EXPECT_EQ(machine.takeTexts(), std::vector{"Press \"INSERT\" key to start/stop recording"s});

    tPluginConfig config = plugin.settings();
    ASSERT_EQ(config.count, 4u);
    config.items[0].selected = 8;
    config.items[0].optionCount = 9;
    config.items[1].selected = UINT32_MAX;
    config.items[2].selected = 7;
    plugin.call(&tExports::configuration, emxConfigApply, &config);

    std::string chosen;
    config = plugin.settings();
    for (const tPluginConfigItem& item : std::span(config.items, config.count))
        chosen += item.name + "="s + item.options[item.selected] + ";";
    EXPECT_EQ(chosen, "Repetitions=infinite;Frame Rate=25;Transparent=6;Sound Wave File=On;");
}

TEST_F(Loopshot, WritesTheseExactBytes)
{
    pressInsert();
    capture(tImage(2, 2, palette[1]));
    capture(tImage(2, 2, palette[1]));
    plugin.deinitialize();

    const std::string gif = readFile(gifPath);
    EXPECT_EQ(gif.substr(0, 22), "GIF89a\2\0\2\0\xF3\0\0"
                                 "\0\0\0\xFF\xFF\xFF\x9A\x3A\x32"s);
    EXPECT_EQ(gif.substr(61),
              "\x21\xFF\x0BNETSCAPE2.0\3\1\xFF\xFF\0"
              "\x21\xF9\4\4\x08\0\0\0\x2C\0\0\0\0\2\0\2\0\0\7\5\x80\1\x82\1\x81\0;"s);
}

// 10,000 equal indices make strings of 2, 3, 4 and more of them, until 126 strings are known.
TEST_F(Loopshot, StartsTheStringsAfreshBeforeTheCodesOutgrowEightBits)
{
    pressInsert();
    capture(tImage(100, 100, palette[1]));
    pressInsert();

    const std::string gif = readFile(gifPath);
    std::string codes;
    for (size_t at = gifHeaderSize + 19; const size_t blockSize = static_cast<uint8_t>(gif.at(at));
         at += blockSize + 1)
        codes += gif.substr(at + 1, blockSize);

    std::string expected = "\x80\1";
    for (int code = 130; code <= 254; ++code)
        expected += static_cast<char>(code);
    expected += "\x80\1";
    for (int code = 130; code <= 190; ++code)
        expected += static_cast<char>(code);
    expected += "\xAE\x81"; // The last 46 indices are a known string.
    EXPECT_TRUE(codes == expected);
}

TEST_F(Loopshot, WritesOnlyTheRowsThatChanged)
{
    tImage image(10, 200);
    pressInsert();
    capture(image);
    image.at(3, 100) = palette[1];
    capture(image);
    capture(image);
    image.at(9, 100) = image.at(0, 120) = palette[2];
    capture(image);
    image.fill(0, 7, 2, 1, palette[3]);
    capture(image);
    pressInsert();

    EXPECT_EQ(framesOf(readFile(gifPath)), (Frames{"10x200+0+0 for 4", "10x100+0+100 for 8",
                                                   "10x21+0+100 for 4", "10x1+0+7 for 4"}));
}

TEST_F(Loopshot, WritesWholeFramesWithATransparentColour)
{
    plugin.choose("Transparent", "6");
    pressInsert();
    capture(tImage(4, 3));
    capture(tImage(4, 3));
    pressInsert();

    const std::string gif = readFile(gifPath);
    EXPECT_EQ(framesOf(gif), (Frames{"4x3+0+0 for 4", "4x3+0+0 for 4"}));
    EXPECT_EQ(gif.substr(gifHeaderSize, 8), "\x21\xF9\4\x09\4\0\6\0"s);
}

TEST_F(Loopshot, ThinsThePicturesOutToTheFrameRate)
{
    const struct {
        const char* rate;
        int step;
        std::string delay;
    } cases[] = {{"25", 2, "4"}, {"12", 4, "8"}, {"6", 8, "16"}, {"3", 13, "26"}};

    for (const auto& [rate, step, delay] : cases) {
        plugin.choose("Frame Rate", rate);
        pressInsert();
        // Only the last picture of each step differs from the first.
        for (int i = 1; i <= 2 * step; ++i)
            show(tImage(2, 1, palette[i % step == 0 ? i / step : 0]));
        pressInsert();
        EXPECT_EQ(framesOf(readFile(gifPath)),
                  (Frames{"2x1+0+0 for " + delay, "2x1+0+0 for " + delay}));
    }
}

TEST_F(Loopshot, CountsThePicturesOnFromOneRecordingToTheNext)
{
    for (int i = 0; i < 3; ++i)
        show(tImage(2, 1, palette[1]));
    pressInsert();
    show(tImage(2, 1, palette[2]));
    pressInsert();
    EXPECT_EQ(framesOf(readFile(gifPath)), Frames{});

    pressInsert();
    show(tImage(2, 1, palette[3]));
    pressInsert();
    EXPECT_EQ(framesOf(readFile(gifPath)), Frames{"2x1+0+0 for 4"});
}

TEST_F(Loopshot, SplitsAPauseThatOneDelayCannotHold)
{
    const tImage still(2, 2);
    pressInsert();
    for (int i = 0; i <= 16385; ++i)
        capture(still);
    pressInsert();
    EXPECT_EQ(framesOf(readFile(gifPath)), (Frames{"2x2+0+0 for 65532", "1x1+0+0 for 12"}));
}

TEST_F(Loopshot, IgnoresPicturesThatDoNotFit)
{
    const uint32_t pixel = 0;
    pressInsert();
    for (int i = 0; i < 2; ++i) {
        machine.showPicture(emxPictureRgb + 1, 1, 1, &pixel);
        machine.showPicture(emxPictureRgb, -1, -1, &pixel);
        machine.showPicture(emxPictureRgb, 0, 1, &pixel);
        show(tImage(65536, 1));
    }
    capture(tImage(4, 2));
    capture(tImage(2, 4, palette[1]));
    capture(tImage(40, 20, palette[1]));
    pressInsert();
    EXPECT_EQ(framesOf(readFile(gifPath)), Frames{"4x2+0+0 for 4"});
}

TEST_F(Loopshot, LoopsAsOftenAsChosen)
{
    const std::pair<const char*, int> cases[] = {{"1", 1},     {"2", 2},           {"3", 3},
                                                 {"4", 4},     {"5", 5},           {"10", 10},
                                                 {"100", 100}, {"infinite", 65535}};
    for (const auto& [option, loopCount] : cases) {
        ASSERT_TRUE(plugin.choose("Repetitions", option));
        pressInsert();
        pressInsert();
        EXPECT_EQ(numberAt<uint16_t>(readFile(gifPath), loopCountOffset), loopCount) << option;
    }
}

TEST_F(Loopshot, SettingsActAtTheNextStart)
{
    plugin.choose("Repetitions", "10");
    pressInsert();
    capture(tImage(2, 2));
    plugin.choose("Repetitions", "100");
    pressInsert();
    EXPECT_EQ(numberAt<uint16_t>(readFile(gifPath), loopCountOffset), 10);

    pressInsert();
    pressInsert();
    const std::string gif = readFile(gifPath);
    EXPECT_EQ(numberAt<uint16_t>(gif, loopCountOffset), 100);
    EXPECT_EQ(gif.substr(6, 4), "\0\0\0\0"s); // No picture, no size.
    EXPECT_EQ(framesOf(gif), Frames{});
}

TEST_F(Loopshot, LeavesOutWhatTheHostOrTheUserDoesNotProvideFor)
{
    const auto filesMade = [&] {
        pressInsert();
        pressInsert();
        return std::pair(std::filesystem::remove(gifPath), std::filesystem::remove(wavPath));
    };
    for (const auto& [name, gif] :
         {std::pair("fps", false), std::pair("palette", false), std::pair("soundFormat", true),
          std::pair("sampleRate", true)}) {
        auto variable = machine.variables.extract(name);
        EXPECT_EQ(filesMade(), std::pair(gif, false)) << name;
        machine.variables.insert(std::move(variable));
    }
    EXPECT_EQ(filesMade(), std::pair(true, true));
    plugin.choose("Sound Wave File", "Off");
    EXPECT_EQ(filesMade(), std::pair(true, false));
}

TEST_F(Loopshot, RecordsSoundEvenIfTheGifCannotBeMade)
{
    std::filesystem::create_directory(gifPath);
    const std::string samples = support::noise(88200);

    pressInsert();
    capture(tImage(2, 2));
    machine.playSound(emxSound16Bit, 44100, 44000, samples.data());
    machine.playSound(emxSound16Bit, 44100, -1, samples.data());
    machine.playSound(emxSound16Bit + 1, 44100, 44100, samples.data());
    machine.playSound(emxSound16Bit, 44100, 100, &samples[88000]);
    pressInsert();

    const std::string wav = readFile(wavPath);
    EXPECT_EQ(wav.substr(0, wavHeaderSize),
              "RIFF\xAC\x58\1\0WAVEfmt \x10\0\0\0\1\0\1\0\x44\xAC\0\0\x88\x58\1\0\2\0\x10\0"
              "data\x88\x58\1\0"s);
    EXPECT_TRUE(wav.substr(wavHeaderSize) == samples);
}

TEST_F(Loopshot, TheWavHeaderCountsTheBytesWritten)
{
    machine.variables["soundFormat"] = emxSound8Bit;
    machine.variables["sampleRate"] = 8000;
    pressInsert();
    machine.playSound(emxSound8Bit, 8000, 3, "abc");
    machine.playSound(emxSound16Bit, 8000, 1, "de");
    pressInsert();
    EXPECT_EQ(readFile(wavPath),
              "RIFF\x29\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1F\0\0\x40\x1F\0\0\1\0\x08\0"
              "data\5\0\0\0abcde"s);
}

// A host may end the plugin while it answers the questions of a recording that is starting. The
// recording then does not start, and the plugin asks nothing more; it starts afresh once the host
// initialises it again.
class LoopshotEnded : public recording::Fixture {};

TEST_F(LoopshotEnded, StartsNoRecordingAndAsksNoMore)
{
    const std::string gifPath = path("C64_animation.gif");
    const std::string wavPath = path("C64_animation.wav");
    for (const char* name : {"fps", "palette", "soundFormat", "sampleRate"}) {
        SCOPED_TRACE(name);
        CReentryHost host;
        emuhost::CPlugin& plugin = host.machine.load("loopshot");
        host.arm("getVariable "s + name, [&] { plugin.deinitialize(); });
        host.machine.pressKey(emxKeyInsert);
        EXPECT_TRUE(host.fired);
        EXPECT_EQ(host.after, std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(gifPath));
        EXPECT_FALSE(std::filesystem::exists(wavPath));

        ASSERT_TRUE(plugin.initialize());
        host.machine.pressKey(emxKeyInsert);
        host.machine.pressKey(emxKeyInsert);
        EXPECT_TRUE(std::filesystem::remove(gifPath));
        EXPECT_TRUE(std::filesystem::remove(wavPath));
    }
}

} // namespace

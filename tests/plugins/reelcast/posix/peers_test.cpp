/*
 * Plays pictures and sound into the plugin as a host would, and has outside programs such as
 * oggz-validate, ffprobe and ffmpeg judge what comes out. Two presses of INSERT frame a recording,
 * which is then read from videoPath; a stream is caught from standard output or by a CUdpClient,
 * joined and written to a file, so that the same checks serve for both. The EncNet tests leave the
 * plugin out and drive CEncNet directly. Timing matters throughout: short sleeps leave the encoder
 * time, and the condition given to waitUntil often produces the next piece of stream itself.
 */
#include "plugins/reelcast/output/enc_net.h"
#include "tests/plugins/common/decoders.h"
#include "tests/plugins/common/manual.h"
#include "tests/plugins/reelcast/fixture.h"
#include "tests/plugins/reelcast/stdout_pipe.h"
#include "tests/plugins/reelcast/udp_client.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <thread>

using namespace recording;
using reelcast::Command;

namespace {

// The largest difference of a channel.
int colourDistance(uint32_t a, uint32_t b)
{
    int distance = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference does not
    // wrap. The top byte is left out. For 0x2040C0 and 0x2041B0 the differences are 16, 1 and 0,
    // and the result is 16.
    for (const int shift : {0, 8, 16})
        distance = std::max(distance, std::abs(uint8_t(a >> shift) - uint8_t(b >> shift)));
    return distance;
}

// With -count_frames ffprobe decodes the whole track, which is what fills in nb_read_frames. The
// values come back as one line of CSV, without the name of the section.
std::string probeVideo(const std::string& path, const std::string& entries)
{
    return outputOf({"ffprobe", "-v", "error", "-select_streams", "v", "-count_frames", "-of",
                     "csv=p=0", "-show_entries", "stream=" + entries, path});
}

// Both complain of pages out of the order of their times, and ffmpeg also of key frames that the
// pages do not mark as such.
void expectValidOgg(const std::string& path)
{
    outputOf({"oggz-validate", path});
    outputOf({"ffmpeg", "-v", "warning", "-i", path, "-f", "null", "-"});
}

class ReelcastWithSound : public Reelcast {
protected:
    static constexpr int width = 64;
    static constexpr int height = 48;

    ReelcastWithSound() { setVideoMode(width, height, emuhost::CMachine::framesPerSecond); }

    // As a host does, a picture and its sound at a time, with a little time for the encoder. A
    // picture of noise now and then makes pages of all sizes, but not so many that datagrams are
    // lost.
    void playFrames(
        int count, const std::function<void()>& afterEach = [] {})
    {
        constexpr int samplesPerFrame =
            emuhost::CVoice::sampleRate / emuhost::CMachine::framesPerSecond;
        std::vector<int16_t> sound(samplesPerFrame);
        for (int frame = 0; frame < count; ++frame) {
            for (int i = 0; i < samplesPerFrame; ++i) {
                // The time runs on from frame to frame, so the tone has no jump in phase where one
                // block of sound meets the next.
                const double t = double(frame * samplesPerFrame + i) / emuhost::CVoice::sampleRate;
                sound[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
            }
            // The factor stays below 64, so the largest channel reaches 3 * 63 = 189 and none
            // carries into its neighbour.
            show(frame % 10 == 0 ? noisyImage(width, height, frame)
                                 : tImage(width, height, 0x010203 * (frame % 64)));
            play(sound);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            afterEach();
        }
    }
};

TEST_F(ReelcastWithSound, ARecordingKeepsThePagesInTheOrderOfTheirTimes)
{
    load();
    pressInsert();
    playFrames(200);
    pressInsert();

    expectValidOgg(videoPath);
    const tOggFile file = recorded();
    ASSERT_EQ(file.tracks.size(), 2u);
    EXPECT_GT(file.tracks[0].dataPackets, 100);
    EXPECT_GT(std::ranges::count(file.trackOfPage, 1), 10);
}

TEST_F(ReelcastWithSound, SoDoesTheStreamOnStandardOutput)
{
    const std::string output = standardOutputOf([&] {
        emuhost::CPlugin& plugin = load("--stream-video");
        playFrames(100);
        plugin.deinitialize();
    });

    constexpr std::string_view header = "Content-type: video/ogg\n\n";
    // The HTTP-like header has to come off before the check, since an Ogg file begins with its
    // first page.
    ASSERT_TRUE(output.starts_with(header));
    const std::string path = folder.path("streamed.ogv");
    support::writeFile(path, output.substr(header.size()));
    expectValidOgg(path);
}

TEST_F(ReelcastWithSound, SoDoesTheNetworkStream)
{
    const uint16_t port = CUdpClient::freePort();
    emuhost::CPlugin& plugin = load("--network-video=127.0.0.1:" + std::to_string(port));
    CUdpClient viewer;
    viewer.send(port, Command::join);
    // Nothing is sent before the first page, and the viewer is welcomed there.
    ASSERT_TRUE(support::waitUntil([&] {
        // Each try plays one more frame, as waiting alone would never produce a page. The join may
        // be served at any of these tries.
        playFrames(1);
        return !viewer.received().empty();
    }));
    // Reading after each frame keeps the socket's receive buffer from filling up, in which case
    // the system would drop datagrams and leave gaps in the stream.
    playFrames(100, [&] { viewer.received(); });
    plugin.deinitialize();

    // The client keeps every datagram since it was opened, so this is the stream from the welcome
    // on, including what was read during playback.
    std::string stream;
    for (const std::string& datagram : viewer.received())
        stream += datagram;
    const std::string path = folder.path("network.ogv");
    support::writeFile(path, stream);
    EXPECT_EQ(tOggFile(stream).tracks.size(), 2u);
    EXPECT_EQ(tOggFile(stream).strayBytes, 0u);
    expectValidOgg(path);
}

TEST_F(Reelcast, PicturesKeepTheirPlaceAndTheirColours)
{
    // The picture lies at (6, 6) in a frame of 112 x 80.
    constexpr int width = 98;
    constexpr int height = 66;
    setVideoMode(width, height, 25);
    load("--no-audio --video-quality=63");

    // The picture is given at the exact size, then larger at 128 x 96, where the surplus must be
    // cut off, then smaller at 78 x 46, where the rest must be black. The mode stays at 98 x 66
    // throughout.
    for (const int surplus : {0, 30, -20}) {
        tImage image(width + surplus, height + surplus, 0x2040C0);
        // All three rectangles fit even the smallest image: the lowest edge is 25 + 20 = 45 of 46
        // rows, and the rightmost is 50 + 20 = 70 of 78 columns.
        image.fill(0, 0, 30, 20, 0xFF0000);
        image.fill(30, 0, 7, 41, 0xFFFFFF);
        image.fill(50, 25, 20, 20, 0x00FF00);
        pressInsert();
        show(image);
        pressInsert();

        outputOf({"oggz-validate", videoPath});
        const std::vector<uint32_t> decoded = decodeFrames(videoPath);
        // Exactly one picture is expected, without the border that pads it to blocks of 16. The
        // loops below index by this size, so a shorter result has to stop the test here.
        ASSERT_EQ(decoded.size(), size_t{width * height});
        int worst = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t given = x < image.width && y < image.height ? image.at(x, y) : 0;
                worst = std::max(worst, colourDistance(decoded[y * width + x], given));
            }
        }
        // Theora loses detail even at its highest quality, so a channel may be off by up to 31. A
        // picture shifted by a pixel would differ by far more along the edges of the rectangles.
        EXPECT_LT(worst, 32) << surplus;
    }
}

TEST_F(Reelcast, EveryPictureArrivesWhileTheEncoderKeepsUp)
{
    load("--no-audio");
    pressInsert();
    // Each picture waits until the file holds all but two of those shown, so the encoder never
    // falls far behind. The 16th, for example, waits for 14 packets. The file is read while it is
    // still being recorded; the last packets are only counted once the recording has ended.
    for (int shown = 1; shown <= 16; ++shown) {
        showNoise();
        ASSERT_TRUE(
            support::waitUntil([&] { return recorded().tracks[0].dataPackets >= shown - 2; }));
    }
    pressInsert();

    outputOf({"oggz-validate", videoPath});
    // Sixteen pictures at 50 a second last 16 / 50 = 0.32 seconds, so a dropped or doubled picture
    // would change both the duration and the count.
    EXPECT_EQ(probeVideo(videoPath, "width,height,r_frame_rate,duration,nb_read_frames"),
              "384,272,50/1,0.320000,16\n");
}

TEST_F(Reelcast, AToneKeepsItsPitchLevelAndLength)
{
    constexpr int rate = 44100;
    constexpr double amplitude = 12000;
    std::vector<int16_t> tone(10 * rate); // ffmpeg miscounts a sound of one or two pages.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(amplitude * std::sin(2 * std::numbers::pi * 440 * i / rate));

    load();
    pressInsert();
    // The sound goes in as ten blocks of one second each.
    for (size_t i = 0; i < tone.size(); i += rate)
        play(std::span(tone).subspan(i, rate));
    show(tImage(8, 8));
    pressInsert();

    const std::string bytes = decodeSound(videoPath);
    std::vector<int16_t> decoded(tone.size());
    // Ten seconds are 441000 samples of two bytes. The equality proves that nothing was added or
    // cut, and it also keeps the copy below within the vector.
    ASSERT_EQ(bytes.size(), std::span(decoded).size_bytes());
    std::memcpy(decoded.data(), bytes.data(), bytes.size());

    double squaredError = 0;
    for (size_t i = 0; i < tone.size(); ++i)
        squaredError += std::pow(decoded[i] - tone[i], 2);
    // The limit is an RMS error of 1200, while the tone itself has an RMS of about 8485. That
    // leaves room for the losses of Vorbis but hardly any for a shift: a delay of three samples
    // alone would give an error of about 1600.
    EXPECT_LT(std::sqrt(squaredError / tone.size()), amplitude / 10);
}

// Here the home has no folder Documents, and so holds the recording itself.
TEST_F(Reelcast, TheExamplesOfTheManualWork)
{
    const support::CommandResult result =
        manual::runShellExamples("reelcast.md", folder.path(), manual::Documents::home);
    // A failed example ends the test here with its error text, before its output or the streamed
    // file is looked at.
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "codec_name=theora|width=384|height=272\ncodec_name=vorbis\n");

    const std::string streamed = folder.path("streamed.ogv");
    EXPECT_FALSE(decodeFrames(streamed).empty());
    EXPECT_FALSE(decodeSound(streamed).empty());
}

// A player that comes late gets the stream headers first, and then the stream from the start of a
// page. It has to wait for a key frame to show the picture.
TEST_F(Reelcast, APlayerThatComesLateGetsAStreamThatItCanDecode)
{
    constexpr int width = 64;
    constexpr int height = 48;
    constexpr uint32_t red = 0xFF0000;
    setVideoMode(width, height, 25);
    const uint16_t port = CUdpClient::freePort();
    emuhost::CPlugin& plugin = load("--network-video=127.0.0.1:" + std::to_string(port));

    CUdpClient early;
    CUdpClient late;
    const std::vector<int16_t> silence(emuhost::CVoice::sampleRate /
                                       emuhost::CMachine::framesPerSecond);
    // Shows one picture, plain if a colour is given and otherwise noise from a new seed, together
    // with one frame of silence. It empties the sockets of both clients, so that neither
    // overflows, and returns how many datagrams the early one has so far. The seed lives in the
    // lambda, which is why it is mutable.
    auto showNext = [&, seed = 0u](std::optional<uint32_t> colour = {}) mutable {
        show(colour ? tImage(width, height, *colour) : noisyImage(width, height, ++seed));
        play(silence);
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // Gives the encoder time.
        late.received();
        return early.received().size();
    };
    early.send(port, Command::join);
    // The late client joins only after more than 40 datagrams have gone out, so it has certainly
    // missed the start of the stream.
    ASSERT_TRUE(support::waitUntil([&] { return showNext() > 40; }));
    late.send(port, Command::join);
    ASSERT_TRUE(support::waitUntil([&] {
        showNext();
        return late.received().size() > 40;
    }));
    // The stream ends in plain red. A decoder can show that only if a key frame has reached the
    // late client since it joined.
    for (int i = 0; i < 30; ++i)
        showNext(red);
    plugin.deinitialize();
    early.received();

    const auto streamOf = [](CUdpClient& client) {
        std::string stream;
        for (const std::string& datagram : client.received())
            stream += datagram;
        return stream;
    };
    const std::string stream = streamOf(late);
    const tOggFile pages(stream);
    EXPECT_EQ(pages.strayBytes, 0u);
    ASSERT_EQ(pages.tracks.size(), 2u);
    // Both tracks must be closed, which happens when the plugin is deinitialised with the clients
    // still joined.
    EXPECT_TRUE(pages.tracks[0].ended && pages.tracks[1].ended);
    // Proves that the late client really got less than the whole stream. Otherwise the test would
    // say nothing about joining late.
    EXPECT_LT(pages.tracks[0].dataPackets, tOggFile(streamOf(early)).tracks.at(0).dataPackets);

    const std::string path = folder.path("late.ogv");
    support::writeFile(path, stream);
    const std::vector<uint32_t> decoded = decodeFrames(path);
    ASSERT_GE(decoded.size(), size_t{width * height});
    // The last pixel of the last picture stands for the whole, since that picture is of one
    // colour.
    EXPECT_LT(colourDistance(decoded.back(), red), 32);
    EXPECT_FALSE(decodeSound(path).empty());
}

// Not under Wine, which keeps quiet about datagrams that bounce.
TEST(EncNet, AnUnreachableClientDropsOutAtNoCostToTheOthers)
{
    const uint16_t port = CUdpClient::freePort();
    reelcast::CNetworkInput input;
    reelcast::CEncNet stream("127.0.0.1:" + std::to_string(port), input);
    // No header pages are written before this, so the clients are sent just the short texts below.
    stream.endHeaders();

    std::optional<CUdpClient> leaver(std::in_place);
    CUdpClient stayer;
    leaver->send(port, Command::join);
    stayer.send(port, Command::join);
    // The leaver asked to join first, so once the stayer is served, the leaver has been too.
    ASSERT_TRUE(support::waitUntil([&] {
        stream.writePage({}, support::asBytes("hello"));
        return !stayer.received().empty();
    }));

    // Each text differs from the one before, so an older datagram cannot satisfy the wait. The
    // stayer already has a datagram, so back() is valid.
    const auto writeAndWait = [&](const std::string& text) {
        stream.writePage({}, support::asBytes(text));
        return support::waitUntil([&] { return stayer.received().back() == text; });
    };
    const uint16_t leaverPort = leaver->port();
    // Closes the socket, so that from here on datagrams to this port find nobody. The ten writes
    // that follow give the stream time to notice.
    leaver.reset();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(writeAndWait(std::to_string(i)));

    // A new socket on the old port would receive whatever is still sent there. It does not join,
    // so anything that arrives means that the old client was kept.
    leaver.emplace(leaverPort);
    ASSERT_TRUE(writeAndWait("last"));
    EXPECT_TRUE(leaver->received().empty());
}

// Also not under Wine. A datagram that does not fit the buffer is an error, as on Windows.
TEST(EncNet, AClientThatSendsMoreThan1024BytesDropsOut)
{
    // The two sizes lie on either side of the limit: 1024 bytes still fit, 1025 do not.
    for (const auto& [size, stays] : {std::pair(1024, true), {1025, false}}) {
        const uint16_t port = CUdpClient::freePort();
        reelcast::CNetworkInput input;
        reelcast::CEncNet stream("127.0.0.1:" + std::to_string(port), input);
        stream.endHeaders();
        CUdpClient client;
        client.send(port, Command::join);
        ASSERT_TRUE(support::waitUntil([&] {
            stream.writePage({}, support::asBytes("hello"));
            return !client.received().empty();
        }));

        std::vector<uint8_t> datagram = controlPacket(Command::joystick);
        // Pads the 12 bytes of a well-formed packet with zeros, so that only the length differs
        // between the two cases.
        datagram.resize(size);
        client.send(port, datagram);
        // Packets are taken in order, so once this one is served the large one has been read.
        CUdpClient witness;
        witness.send(port, Command::join);
        ASSERT_TRUE(support::waitUntil([&] {
            stream.writePage({}, support::asBytes("x"));
            return !witness.received().empty();
        }));

        stream.writePage({}, support::asBytes("last"));
        ASSERT_TRUE(support::waitUntil([&] { return witness.received().back() == "last"; }));
        // That nothing arrives can only be shown by waiting, and the full patience would be spent
        // in vain. The witness has "last" by then, so 200 ms are enough for a copy sent along with
        // it.
        const uint32_t patience = stays ? support::patienceMs : 200;
        EXPECT_EQ(support::waitUntil([&] { return client.received().back() == "last"; }, patience),
                  stays)
            << size;
    }
}

} // namespace

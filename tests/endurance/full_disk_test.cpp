#include "tests/plugins/common/decoders.h"
#include "tests/plugins/common/recording.h"
#include "tests/plugins/reelcast/ogg_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <thread>

using namespace recording;

namespace {

constexpr int width = 64;
constexpr int height = 48;
constexpr size_t samplesPerPicture =
    emuhost::CVoice::sampleRate / emuhost::CMachine::framesPerSecond;
// Enough for the start of each recording and some frames.
constexpr uint64_t roomAtFirst = 32 * 1024;
constexpr const emuhost::Palette& palette = emuhost::CScreen::palette;

// The delay of each frame, in hundredths of a second, from what gifsicle tells of a file.
std::vector<int> delaysOf(const std::string& info)
{
    std::vector<int> delays;
    for (size_t at = info.find("+ image"); at != info.npos;) {
        const size_t next = info.find("+ image", at + 1);
        const std::string image = info.substr(at, next - at);
        const size_t delay = image.find("delay ");
        const double seconds = delay == image.npos ? 0 : std::stod(image.substr(delay + 6));
        delays.push_back(static_cast<int>(std::lround(seconds * 100)));
        at = next;
    }
    return delays;
}

// Both recorders write into a documents folder on a small file system. The test runs in a mount
// namespace of its own (see CMakeLists.txt), so the file system goes with it however it ends.
class FullDisk : public Fixture {
protected:
    FullDisk()
    {
        if (mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=256k") != 0)
            throw std::runtime_error(std::string("no small file system: ") + std::strerror(errno));
        machine.variables["pixelWidth"] = width;
        machine.variables["pixelHeight"] = height;
        machine.commandLine = "--no-audio";
        machine.load("reelcast");
        machine.load("loopshot").choose("Frame Rate", "25");
        machine.takeTexts();
    }

    ~FullDisk() override { umount2(folder.path().c_str(), MNT_DETACH); }

    uint64_t freeBytes() const
    {
        struct statvfs status;
        EXPECT_EQ(statvfs(folder.path().c_str(), &status), 0);
        return uint64_t{status.f_bavail} * status.f_frsize;
    }

    // A picture that loopshot captures, and reelcast too unless its queue is full, with the sound
    // of its time. Each differs from the one before in a band of rows, so that a frame of the GIF
    // covers just that band.
    void showNext()
    {
        constexpr int bandRows = 8;
        const auto index = static_cast<uint32_t>(shown.size());
        tImage band = noisyImage(width, bandRows, index, palette);
        tImage next = shown.empty() ? tImage(width, height, palette[0]) : shown.back();
        const int top = index * bandRows % height;
        for (int row = 0; row < bandRows; ++row)
            std::copy_n(&band.at(0, row), width, &next.at(0, top + row));
        shown.push_back(std::move(next));
        show(shown.back());
        show(shown.back());
        const auto* samples = reinterpret_cast<const int16_t*>(sound.data()) + played;
        play({samples, samplesPerPicture});
        played += samplesPerPicture;
        // Gives the encoder time to take it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The sound bytes of the pictures from `first` to `end`.
    std::string soundOf(size_t first, size_t end) const
    {
        return sound.substr(first * samplesPerPicture * 2, (end - first) * samplesPerPicture * 2);
    }

    static constexpr size_t maxPictures = 300;
    const std::string sound = support::noise(maxPictures * samplesPerPicture * 2);
    std::vector<tImage> shown;
    size_t played = 0;
};

// The recordings lose what came while the disk was full: whole frames of the GIF, whole samples of
// the sound and pages of the video. What came before stays readable, and once there is room again
// the rest is written and the files are ended properly. Neither plugin reports anything.
TEST_F(FullDisk, LosesWhatFindsNoRoomAndNothingMore)
{
    const std::string ballast = folder.path("ballast");
    support::writeFile(ballast, std::string(freeBytes() - roomAtFirst, '-'));
    pressInsert();
    while (freeBytes() > 0 && shown.size() < maxPictures / 2)
        showNext();
    ASSERT_EQ(freeBytes(), 0u);
    for (int picture = 0; picture < 20; ++picture)
        showNext();
    std::filesystem::remove(ballast);
    const size_t roomAgain = shown.size();
    for (int picture = 0; picture < 20; ++picture)
        showNext();
    pressInsert();
    EXPECT_EQ(machine.takeTexts(), std::vector<std::string>{});

    // The frames that fitted, then the last picture from while the disk was full, which was still
    // held back when the room came back: it is drawn whole, and shows from when the first lost
    // frame would have. Then the pictures that came after.
    const std::string info = outputOf({"gifsicle", "--info", path("C64_animation.gif")});
    const std::vector<uint32_t> frames = decodeFrames(path("C64_animation.gif"));
    const size_t pictureSize = width * height;
    ASSERT_EQ(frames.size() % pictureSize, 0u);
    const size_t kept = frames.size() / pictureSize - (shown.size() - roomAgain) - 1;
    ASSERT_GE(kept, 1u);
    ASSERT_LT(kept, roomAgain);
    for (size_t frame = 0; frame < frames.size() / pictureSize; ++frame) {
        const tImage& image = shown[frame < kept ? frame : frame - kept + roomAgain - 1];
        for (size_t i = 0; i < pictureSize; ++i) {
            ASSERT_EQ(frames[frame * pictureSize + i], image.at(i % width, i / width))
                << "frame " << frame << ", pixel " << i;
        }
    }

    constexpr int pictureDelay = 4; // Hundredths of a second, at 25 pictures a second.
    std::vector<int> expectedDelays(frames.size() / pictureSize, pictureDelay);
    expectedDelays[kept] = pictureDelay * static_cast<int>(roomAgain - kept);
    EXPECT_EQ(delaysOf(info), expectedDelays);

    // The samples that fitted, then those after the room came back.
    const std::string heard = decodeSound(path("C64_animation.wav"));
    const std::string after = soundOf(roomAgain, shown.size());
    ASSERT_TRUE(heard.ends_with(after));
    const std::string before = heard.substr(0, heard.size() - after.size());
    const std::string sent = soundOf(0, roomAgain);
    EXPECT_GT(before.size(), 0u);
    EXPECT_LT(before.size(), sent.size());
    EXPECT_EQ(before.size() % 2, 0u);
    EXPECT_TRUE(sent.starts_with(before));

    // The video ends with its last page. Where the disk filled up, a page is usually cut short,
    // which a player notes and skips.
    const tOggFile video(support::readFile(path("C64_video.ogv")));
    ASSERT_EQ(video.tracks.size(), 1u);
    EXPECT_TRUE(video.tracks[0].ended);
    const support::CommandResult decoded =
        support::run({"ffmpeg", "-v", "error", "-i", path("C64_video.ogv"), "-f", "rawvideo",
                      "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.output.size() % (pictureSize * 3), 0u);
    EXPECT_GT(decoded.output.size(), 0u);
    std::istringstream complaints(decoded.errors);
    for (std::string line; std::getline(complaints, line);) {
        const bool skipped =
            line.ends_with("CRC mismatch!") || line.find("Last message") != line.npos;
        EXPECT_TRUE(skipped) << line;
    }
}

} // namespace

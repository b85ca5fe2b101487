// How long a recording holds up the host in EMX_Picture.

#include "bench/rows/rows.h"
#include "bench/table.h"
#include "bench/workloads.h"
#include "platform/environment.h"
#include "tests/support/posix/command.h"

#include <cstring>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace bench {
namespace {

using emuhost::CScreen;
using Picture = std::vector<uint32_t>;
using Film = std::vector<Picture>;

constexpr size_t filmLength = 100;

// In each picture every cell has another character and colour.
Film textFilm()
{
    // The generator keeps its default seed, so every run of the benchmark draws the same film.
    std::mt19937 random;
    std::vector<uint8_t> ram(emuhost::addressSpace);
    CScreen screen;
    Film film(filmLength);
    for (Picture& picture : film) {
        for (int cell = 0; cell < CScreen::columns * CScreen::rows; ++cell) {
            ram[CScreen::cells + cell] = static_cast<uint8_t>(random());
            ram[CScreen::cellColours + cell] = static_cast<uint8_t>(random());
        }
        // The pixels are copied into the film, so that a picture does not depend on what the
        // screen renders next.
        const std::span pixels = screen.render(ram);
        picture.assign(pixels.begin(), pixels.end());
    }
    return film;
}

// Every pixel gets a palette colour of its own at random, which leaves an encoder hardly any runs
// or repeats to exploit.
Film noiseFilm()
{
    std::mt19937 random;
    Film film(filmLength, Picture(CScreen::width * CScreen::height));
    for (Picture& picture : film) {
        for (uint32_t& pixel : picture)
            pixel = CScreen::palette[random() % CScreen::palette.size()];
    }
    return film;
}

void show(emuhost::CMachine& machine, const Picture& picture)
{
    // Only a pointer to the pixels is passed, so the picture must hold width times height of them.
    machine.showPicture(emxPictureRgb, CScreen::width, CScreen::height, picture.data());
}

// Pictures come at an emulator's pace. In a burst the caches would be warm and the encoder awake.
void measureReelcast(const Film& film)
{
    constexpr int rounds = 151;
    // A whole number of milliseconds, rounded down: 50 frames a second give 20 ms, 60 give 16.
    constexpr std::chrono::milliseconds frameTime(1000 / emuhost::CMachine::framesPerSecond);
    tQuietMachine machine;
    machine.load("reelcast");
    machine.pressKey(emxKeyInsert);

    // The copy takes the size of a film picture here, so that memcpy has room for its whole
    // source.
    Picture drawn, copy = film.front();
    size_t frame = 0;
    // Makes a trial that waits a frame, puts the next picture into the shared buffer and times
    // only the delivery. Both sides thus find a freshly written picture. The frame counter is
    // shared too, so the trials move through the film together and wrap around at its end. The
    // delivery is captured by value, since the trial outlives this call.
    const auto paced = [&](auto deliver) {
        return [&, deliver] {
            std::this_thread::sleep_for(frameTime);
            drawn = film[frame++ % film.size()];
            return elapsedTime(deliver);
        };
    };
    const auto copyPicture = [&] {
        std::memcpy(copy.data(), drawn.data(), std::span(drawn).size_bytes());
    };
    const tTimes times = compare(paced([&] { show(machine, drawn); }), paced(copyPicture), rounds);
    printComparison("EMX_Picture: reelcast", times, "memcpy", 2);
}

// User and system time of the children that have ended and been waited for. A child that is still
// running adds nothing, so a difference is meaningful only once the command has finished.
double childrenSeconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](timeval time) { return double(time.tv_sec) + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ffmpegSeconds(const std::string& input, const std::string& codec)
{
    const std::string size = std::to_string(CScreen::width) + 'x' + std::to_string(CScreen::height);
    const double before = childrenSeconds();
    // Raw video has no header, so the pixel format and the size must be stated. The null output
    // discards the result, and no file is written.
    const support::CommandResult result =
        support::run({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pixel_format", "bgr0",
                      "-video_size", size, "-i", input, "-c:v", codec, "-f", "null", "-"});
    if (result.exitCode != 0)
        throw std::runtime_error("ffmpeg: " + result.errors);
    return childrenSeconds() - before;
}

void measureLoopshot(const std::string& kind, const Film& film, const support::TempFolder& folder)
{
    constexpr int rounds = 5;
    tQuietMachine machine;
    machine.load("loopshot").choose("Frame Rate", "25");

    // At this rate every second picture is captured.
    const Trial ours = [&] {
        machine.pressKey(emxKeyInsert);
        // The key presses before and after the film stay outside the timing. Showing each picture
        // twice makes 200 calls, of which 100 are captured, so the division below gives the time
        // for one captured picture.
        const double seconds = processorTime([&] {
            for (const Picture& picture : film) {
                show(machine, picture);
                show(machine, picture);
            }
        });
        machine.pressKey(emxKeyInsert);
        return seconds / filmLength;
    };

    std::string bytes;
    for (const Picture& picture : film)
        bytes.append(reinterpret_cast<const char*>(picture.data()),
                     std::span(picture).size_bytes());
    const std::string input = folder.write("film.raw", bytes);
    // Starting and reading are not held against ffmpeg.
    const Trial reference = [&] {
        // If the gif run takes 3 s and the raw one 0.5 s, the 2.5 s between them make 25 ms a
        // picture.
        return (ffmpegSeconds(input, "gif") - ffmpegSeconds(input, "rawvideo")) / filmLength;
    };
    printComparison("EMX_Picture: loopshot, " + kind, compare(ours, reference, rounds), "ffmpeg",
                    1);
}

} // namespace

void measurePictures()
{
    const support::TempFolder folder;
    // Set before any plugin is loaded, so that the documents folder is already the temporary one
    // when recording starts. The folder is declared first and so outlives all the measuring.
    platform::setEnvironmentVariable(u"XDG_DOCUMENTS_DIR", folder.widePath());

    const Film text = textFilm();
    measureReelcast(text);
    measureLoopshot("changing text", text, folder);
    measureLoopshot("noise", noiseFilm(), folder);
}

} // namespace bench

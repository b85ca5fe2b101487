#include "plugins/reelcast/encoder/encoder.h"

#include "platform/io_result.h"
#include "plugins/common/export_guard.h"

#include <random>

namespace reelcast {
namespace {

using namespace std::chrono_literals;

constexpr size_t frameSlots = 4;
constexpr size_t soundSlots = 16;
constexpr int maxSoundBlocksInARow = 64;

// Sound has no way to end the wait for a picture, so with sound that wait is short.
constexpr auto pictureWaitWithSound = 10ms;
constexpr auto pictureWaitWithoutSound = 50ms;

} // namespace

CEncoder::CEncoder(const tSettings& settings, std::unique_ptr<IEncStream> stream)
    : output(std::move(stream)), mux(*output), frameQueue(frameSlots), soundQueue(soundSlots),
      frameTime(1.0 / settings.fps)
{
    // The two serial numbers must differ, and this generator never gives one twice in a row.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    std::minstd_rand serialNumbers(static_cast<uint32_t>(now));

    video = CVideoTrack::create(settings, static_cast<int>(serialNumbers()), mux);
    if (settings.audio)
        audio = CAudioTrack::create(static_cast<int>(serialNumbers()), mux);

    writeHeaders();
    start();
}

CEncoder::~CEncoder()
{
    endThread(platform::waitForever);
    plugin::guarded([this] { finish(); });
}

bool CEncoder::endThread(uint32_t timeoutMs)
{
    output->hurry();
    return stop(timeoutMs);
}

void CEncoder::queuePicture(const plugin::tPicture& picture)
{
    const std::lock_guard lock(clockMutex);
    if (frameQueue.push(picture.pixels, picture.width, picture.height))
        videoClock += frameTime;
}

void CEncoder::queueSound(std::span<const uint8_t> samples)
{
    if (!audio || samples.empty())
        return;
    const std::lock_guard lock(clockMutex);
    if (soundQueue.push(samples))
        audioClock += static_cast<double>(samples.size() / bytesPerSample) / sampleRate;
}

// Ogg wants the first page of every stream ahead of all others.
void CEncoder::writeHeaders()
{
    if (video)
        video->writeIdentification();
    if (audio)
        audio->writeIdentification();
    if (video)
        video->writeRemainingHeaders();
    if (audio)
        audio->writeRemainingHeaders();
    mux.endHeaders();
}

void CEncoder::run(void*)
{
    while (!stopRequested()) {
        encodeSound();
        encodePicture(audio ? pictureWaitWithSound : pictureWaitWithoutSound);
    }
}

void CEncoder::encodeSound()
{
    for (int i = 0; audio && i < maxSoundBlocksInARow && soundQueue.pop(soundBlock); ++i)
        audio->encode(soundBlock.bytes());
}

// Answers false when no picture came in time.
bool CEncoder::encodePicture(std::chrono::milliseconds timeout)
{
    if (!frameQueue.pop(frame, timeout))
        return false;
    if (!skipsPicture() && video)
        video->encode({frame.bytes(), frame.width, frame.height});
    return true;
}

// Once there is sound it sets the pace: a picture counts only while the sound is more than a frame
// ahead. That thins a faster host out to the frame rate of the recording.
bool CEncoder::skipsPicture()
{
    const std::lock_guard lock(clockMutex);
    if (audioClock == 0 || videoClock + frameTime < audioClock)
        return false;
    videoClock -= frameTime;
    return true;
}

void CEncoder::finish()
{
    encodeSound();
    while (encodePicture(0ms)) {
    }
    if (audio)
        audio->finish();
    if (video)
        video->finish();
    mux.finish();
}

} // namespace reelcast

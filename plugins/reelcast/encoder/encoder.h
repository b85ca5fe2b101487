#pragma once

#include "engine/core/io/thread.h"
#include "plugins/reelcast/encoder/audio_track.h"
#include "plugins/reelcast/encoder/enc_queue.h"
#include "plugins/reelcast/encoder/video_track.h"

namespace reelcast {

// One recording, from the stream headers, which the constructor writes, to the last page, which the
// destructor does. In between the host's thread only copies into two queues, and a thread of our
// own encodes and writes. A track that its library refuses is left out.
class CEncoder final : private TThread {
public:
    CEncoder(const tSettings& settings, std::unique_ptr<IEncStream> output);
    ~CEncoder() override;

    // Neither waits for the encoding: when it falls behind, the oldest entry is dropped.
    void queuePicture(const plugin::tPicture& picture);
    void queueSound(std::span<const uint8_t> samples);

    // The first half of the destructor, with a time limit. If it answers false, the thread may
    // still use this object, which must then never be destroyed.
    bool endThread(uint32_t timeoutMs);

private:
    void writeHeaders();
    void run(void*) override;
    void encodeSound();
    bool encodePicture(std::chrono::milliseconds timeout);
    bool skipsPicture();
    void finish();

    std::unique_ptr<IEncStream> output;
    CPageMux mux;
    std::unique_ptr<CVideoTrack> video;
    std::unique_ptr<CAudioTrack> audio;

    CEncQueue frameQueue;
    CEncQueue soundQueue;
    CEncQueue::tEntry frame;
    CEncQueue::tEntry soundBlock;

    // The seconds of picture and of sound that are queued or encoded. The lock is held across a
    // push, so that no entry is seen before its time is counted.
    std::mutex clockMutex;
    double videoClock = 0;
    double audioClock = 0;
    const double frameTime;
};

} // namespace reelcast

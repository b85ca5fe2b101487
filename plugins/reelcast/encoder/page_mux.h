#pragma once

#include "plugins/reelcast/output/enc_stream.h"

#include <deque>
#include <vector>

namespace reelcast {

// Puts the pages of the logical streams into one physical stream, as a muxer does. The stream
// headers go out in the order given. After them the pages go in the order of their times, which a
// player that seeks by bisection relies on: the pages of the stream that runs ahead are held until
// every other one has caught up or ended. Only one that has had no packet while the newest page
// moved on by `maxWait`, such as the sound of a host that plays none, is waited for no longer, so
// that the rest is neither held for good nor kept from a live viewer.
class CPageMux {
public:
    static constexpr double maxWait = 3.0;

    explicit CPageMux(IEncStream& output) : output(output) {}

    // One for each logical stream, before its first page. Answers the number of the track.
    size_t addTrack();

    // `time` is that of the last packet that ends on the page, or, where none does, that of the
    // page before; the pages of a track must come in the order of their times.
    void add(size_t track, double time, std::span<const uint8_t> header,
             std::span<const uint8_t> body);

    // The track has a packet that is not yet on a page.
    void addPacket(size_t track);

    // The pages added so far are the stream headers.
    void endHeaders();

    // The track adds no more pages: its last one has the end mark, or it never will.
    void endTrack(size_t track);

    // Writes what is still held, in order.
    void finish();

private:
    struct tPage {
        double time;
        uint64_t order;
        std::vector<uint8_t> bytes; // The header and then the body.
        size_t headerSize;
    };

    struct tTrack {
        std::deque<tPage> held;
        double lastTime = 0; // Of its newest page.
        double heardAt = 0;  // The newest time of all when it last had a packet or a page.
        bool ended = false;
    };

    void release(bool all);
    bool waitsFor(const tTrack& other, double time) const;

    IEncStream& output;
    std::vector<tTrack> tracks;
    bool headersEnded = false;
    double newestTime = 0;
    uint64_t pagesAdded = 0;
};

} // namespace reelcast

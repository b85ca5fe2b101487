#pragma once

#include "plugins/reelcast/encoder/page_mux.h"

#include <functional>
#include <ogg/ogg.h>

namespace reelcast {

// One logical Ogg stream: gathers packets into pages and hands them to the mux with their times.
class COggStream {
public:
    // The time of a granule position in seconds, by the codec's own rule.
    using tClock = std::function<double(ogg_int64_t granulePosition)>;

    // The mux must outlive the stream.
    COggStream(int serialNumber, CPageMux& mux, tClock clock);
    COggStream(const COggStream&) = delete;
    COggStream& operator=(const COggStream&) = delete;
    ~COggStream();

    // Takes a copy of the packet; nothing is written yet.
    void add(ogg_packet packet);

    // Writes the pages that are full, and the rest too once it spans `maxPageDuration`: a stream
    // that another one waits for must not keep its time to itself for long.
    void writeFullPages();

    // Writes everything, so the next packet begins a page.
    void flush();

private:
    static constexpr double maxPageDuration = 0.25;

    void write(const ogg_page& page);

    ogg_stream_state state;
    CPageMux& mux;
    const size_t track;
    const tClock clock;
    double packetTime = 0; // Of the newest packet.
    double pageTime = 0;   // Of the newest page that a packet ends on.
};

} // namespace reelcast

#pragma once

#include "plugins/reelcast/output/enc_stream.h"

#include <ogg/ogg.h>

namespace reelcast {

// One logical Ogg stream: gathers packets into pages and writes them.
class COggStream {
public:
    COggStream(int serialNumber, IEncStream& output);
    COggStream(const COggStream&) = delete;
    COggStream& operator=(const COggStream&) = delete;
    ~COggStream();

    // Takes a copy of the packet; nothing is written yet.
    void add(ogg_packet packet);

    void writeFullPages();

    // Writes everything, so the next packet begins a page.
    void flush();

private:
    void write(const ogg_page& page);

    ogg_stream_state state;
    IEncStream& output;
};

} // namespace reelcast

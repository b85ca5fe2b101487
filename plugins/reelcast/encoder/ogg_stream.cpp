#include "plugins/reelcast/encoder/ogg_stream.h"

namespace reelcast {

COggStream::COggStream(int serialNumber, CPageMux& mux, tClock clock)
    : mux(mux), track(mux.addTrack()), clock(std::move(clock))
{
    ogg_stream_init(&state, serialNumber);
}

COggStream::~COggStream()
{
    mux.endTrack(track);
    ogg_stream_clear(&state);
}

void COggStream::add(ogg_packet packet)
{
    ogg_stream_packetin(&state, &packet);
    mux.addPacket(track);
    if (packet.granulepos >= 0)
        packetTime = clock(packet.granulepos);
}

void COggStream::writeFullPages()
{
    for (ogg_page page; ogg_stream_pageout(&state, &page) != 0;)
        write(page);
    if (packetTime - pageTime >= maxPageDuration)
        flush();
}

void COggStream::flush()
{
    for (ogg_page page; ogg_stream_flush(&state, &page) != 0;)
        write(page);
}

void COggStream::write(const ogg_page& page)
{
    if (const ogg_int64_t granulePosition = ogg_page_granulepos(&page); granulePosition >= 0)
        pageTime = clock(granulePosition);
    mux.add(track, pageTime, {page.header, static_cast<size_t>(page.header_len)},
            {page.body, static_cast<size_t>(page.body_len)});
    if (ogg_page_eos(&page))
        mux.endTrack(track);
}

} // namespace reelcast

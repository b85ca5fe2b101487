/*
 * Splits the bytes of an Ogg file into pages with libogg and sums them up per track, numbering the
 * tracks in the order in which their first pages appear.
 */
#include "tests/plugins/reelcast/ogg_reader.h"

#include <map>
#include <ogg/ogg.h>

tOggFile::tOggFile(std::string_view bytes) : strayBytes(bytes.size())
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bytes.copy(ogg_sync_buffer(&sync, static_cast<long>(bytes.size())), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

    std::map<int, size_t> trackOfSerial;
    ogg_page page;
    for (int found; (found = ogg_sync_pageout(&sync, &page)) != 0;) {
        // Bytes skipped on the way to the next page stay counted as stray, as does an incomplete
        // page at the end.
        if (found < 0)
            continue;
        if (ogg_page_bos(&page)) {
            trackOfSerial[ogg_page_serialno(&page)] = tracks.size();
            tracks.emplace_back().identification.assign(page.body, page.body + page.body_len);
        }
        trackOfPage.push_back(trackOfSerial.at(ogg_page_serialno(&page)));

        tOggTrack& track = tracks[trackOfPage.back()];
        // The count starts at minus three, so the header packets cancel out.
        track.dataPackets += ogg_page_packets(&page);
        track.lastGranule = ogg_page_granulepos(&page);
        track.ended = ogg_page_eos(&page);
        strayBytes -= page.header_len + page.body_len;
    }
    ogg_sync_clear(&sync);
}

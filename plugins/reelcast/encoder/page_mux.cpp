#include "plugins/reelcast/encoder/page_mux.h"

#include <algorithm>
#include <tuple>

namespace reelcast {

size_t CPageMux::addTrack()
{
    tracks.emplace_back();
    return tracks.size() - 1;
}

void CPageMux::add(size_t track, double time, std::span<const uint8_t> header,
                   std::span<const uint8_t> body)
{
    if (!headersEnded) {
        output.writePage(header, body);
        return;
    }

    tTrack& to = tracks.at(track);
    to.lastTime = std::max(to.lastTime, time);
    newestTime = std::max(newestTime, to.lastTime);
    to.heardAt = newestTime;

    tPage& page = to.held.emplace_back(tPage{.time = to.lastTime,
                                             .order = pagesAdded++,
                                             .bytes = {header.begin(), header.end()},
                                             .headerSize = header.size()});
    page.bytes.insert(page.bytes.end(), body.begin(), body.end());
    release(false);
}

void CPageMux::addPacket(size_t track)
{
    tracks.at(track).heardAt = newestTime;
}

void CPageMux::endHeaders()
{
    headersEnded = true;
    output.endHeaders();
}

void CPageMux::endTrack(size_t track)
{
    tracks.at(track).ended = true;
    release(false);
}

void CPageMux::finish()
{
    release(true);
}

// Writes the page that comes first for as long as no track has to be waited for. Of two pages of
// one time, the one that came first goes first.
void CPageMux::release(bool all)
{
    const auto comesFirst = [](const tTrack& a, const tTrack& b) {
        if (a.held.empty() || b.held.empty())
            return b.held.empty() && !a.held.empty();
        const tPage& first = a.held.front();
        const tPage& second = b.held.front();
        return std::tie(first.time, first.order) < std::tie(second.time, second.order);
    };
    while (!tracks.empty()) {
        tTrack& next = *std::ranges::min_element(tracks, comesFirst);
        if (next.held.empty())
            return;

        const tPage& page = next.held.front();
        if (!all && std::ranges::any_of(tracks, [&](const tTrack& other) {
                return &other != &next && waitsFor(other, page.time);
            }))
            return;

        const std::span<const uint8_t> bytes = page.bytes;
        output.writePage(bytes.first(page.headerSize), bytes.subspan(page.headerSize));
        next.held.pop_front();
    }
}

// A track that holds no page may yet bring one of an earlier time than `time`.
bool CPageMux::waitsFor(const tTrack& other, double time) const
{
    return !other.ended && other.held.empty() && other.lastTime < time &&
           newestTime - other.heardAt <= maxWait;
}

} // namespace reelcast

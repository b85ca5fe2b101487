#include "plugins/reelcast/encoder/ogg_stream.h"

namespace reelcast {

COggStream::COggStream(int serialNumber, IEncStream& output) : output(output)
{
    ogg_stream_init(&state, serialNumber);
}

COggStream::~COggStream()
{
    ogg_stream_clear(&state);
}

void COggStream::add(ogg_packet packet)
{
    ogg_stream_packetin(&state, &packet);
}

void COggStream::writeFullPages()
{
    for (ogg_page page; ogg_stream_pageout(&state, &page) != 0;)
        write(page);
}

void COggStream::flush()
{
    for (ogg_page page; ogg_stream_flush(&state, &page) != 0;)
        write(page);
}

void COggStream::write(const ogg_page& page)
{
    output.writePage({page.header, static_cast<size_t>(page.header_len)},
                     {page.body, static_cast<size_t>(page.body_len)});
}

} // namespace reelcast

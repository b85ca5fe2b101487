#include "engine/core/buffer.h"

#include "engine/core/scope_guard.h"

#define ZLIB_CONST
#include <zlib.h>

namespace {

constexpr int compressionLevel = 6;
constexpr uInt windowSize = 16384;

// Runs deflate or inflate over the whole input. Empty unless the stream comes to its end.
TBuffer transcode(z_stream& stream, const TBuffer& input, decltype(&deflate) step, int flush)
{
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());

    TBuffer output;
    int status = Z_OK;
    while (status == Z_OK) {
        uint8_t window[windowSize];
        stream.next_out = window;
        stream.avail_out = windowSize;
        status = step(&stream, flush);
        if (!output.append({window, windowSize - stream.avail_out}))
            return {};
    }
    return status == Z_STREAM_END ? output : TBuffer();
}

} // namespace

TBuffer TBuffer::compress() const
{
    z_stream stream{};
    if (deflateInit(&stream, compressionLevel) != Z_OK)
        return {};
    const TScopeExit endStream([&] { deflateEnd(&stream); });
    return transcode(stream, *this, deflate, Z_FINISH);
}

TBuffer TBuffer::uncompress() const
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    const TScopeExit endStream([&] { inflateEnd(&stream); });
    return transcode(stream, *this, inflate, Z_NO_FLUSH);
}

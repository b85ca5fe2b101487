#pragma once

#include "plugins/reelcast/encoder/ogg_stream.h"
#include "plugins/reelcast/encoder/planes.h"
#include "plugins/reelcast/settings.h"

#include <memory>
#include <theora/theoraenc.h>

namespace reelcast {

// The Theora stream of a recording. Call `writeIdentification`, `writeRemainingHeaders`, any number
// of `encode` and `finish`, in this order.
class CVideoTrack {
public:
    // Answers null when Theora refuses the settings.
    static std::unique_ptr<CVideoTrack> create(const tSettings& settings, int serialNumber,
                                               CPageMux& mux);

    void writeIdentification();
    void writeRemainingHeaders();

    // Takes a host picture of any size; see `CPlanes::draw`.
    void encode(const plugin::tPicture& picture);

    void finish();

private:
    using tContext = std::unique_ptr<th_enc_ctx, decltype(&th_encode_free)>;

    struct tHeldPacket {
        std::vector<uint8_t> bytes;
        ogg_int64_t granulePosition = 0;
        bool present = false;
    };

    CVideoTrack(tContext context, const tFrameLayout& layout, int serialNumber, CPageMux& mux);

    bool addHeader();
    void addHeldPacket(bool endOfStream);

    tContext context;
    tFrameLayout layout;
    COggStream stream;
    CPlanes current;
    CPlanes previous;

    // The last packet must carry the end mark, and which one is last shows only at the stop.
    tHeldPacket held;
};

} // namespace reelcast

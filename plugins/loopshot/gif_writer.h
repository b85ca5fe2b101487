#pragma once

#include "engine/core/buffer.h"
#include "plugins/loopshot/palette.h"

namespace loopshot {

// When the pictures that reach the writer were shown: one in every `step` of the host's, which
// shows `perSecond` of them a second.
struct tPictureClock {
    uint32_t step = 1;
    uint32_t perSecond = 25;

    // The time from the first picture to the one at this position, in hundredths of a second and
    // rounded, so that a frame's delay can be off by half a hundredth but the sum of delays never
    // drifts.
    uint64_t hundredthsAt(uint64_t position) const
    {
        return (position * step * 100 + perSecond / 2) / perSecond;
    }
};

struct tGifOptions {
    uint16_t loopCount = 0;
    int rate = 0; // Frames a second that the user has asked for.
    tPictureClock clock;
    std::optional<uint8_t> transparentIndex;
};

// Encodes one animated GIF89a. The file is the answers of `writeHeader`, of each `addPicture` and
// of `finish`, in this order. The header holds the size of the first picture, so it is to be
// written once more at the end; its length stays the same.
//
// A player shows each frame for the delay written with it, and that is only known once the next
// changed picture or the end has come. So each frame is held back until then.
class CGifWriter {
public:
    CGifWriter(const tPalette& palette, const tGifOptions& options);

    // Whether the format can hold that size, and it is that of the pictures so far.
    bool accepts(uint32_t width, uint32_t height) const;

    TBuffer writeHeader() const;

    // Takes a picture of an accepted size, and answers the frame held back, if this picture ends
    // its time on screen. An unchanged picture usually gives no bytes.
    TBuffer addPicture(const tIndexedPicture& picture);

    // Takes back the answer of the last `addPicture`, which did not reach the file: the frame held
    // back now is drawn whole, and shows from when the lost one would have.
    void forgetFrame();

    // The end of the file: the frame held back, then the trailer. Without that frame, the trailer
    // alone.
    TBuffer finish(bool withLastFrame = true);

private:
    // The rows of the picture on screen from `top` on, beginning at the left edge. A pause is the
    // top left pixel alone.
    struct tFrame {
        uint16_t top;
        uint16_t width;
        uint16_t height;
    };

    std::optional<tFrame> prepareFrame(const tIndexedPicture& picture) const;
    tFrame wholePicture() const;
    // The delay of a frame from the picture at one position to that at another; a longer time is
    // cut to what a delay can hold.
    uint16_t delayBetween(uint64_t from, uint64_t until) const;
    // Writes the frame held back, as shown until the picture at that position.
    void encodeHeld(uint64_t until, TBuffer& output);
    void encodeFrame(const tFrame& frame, uint16_t frameDelay, TBuffer& output) const;

    tPalette palette;
    tGifOptions options;
    tIndexedPicture previous;

    // Times are positions among the pictures taken: that of the next one, that from which the
    // frame held back shows, and that from which the last frame written showed.
    uint64_t position = 0;
    std::optional<tFrame> held;
    uint64_t heldFrom = 0;
    uint64_t lastFrameFrom = 0;
};

} // namespace loopshot

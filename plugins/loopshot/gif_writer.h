#pragma once

#include "engine/core/buffer.h"
#include "plugins/loopshot/palette.h"

namespace loopshot {

struct tGifOptions {
    uint16_t loopCount = 0;
    int rate = 0; // Pictures a second.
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
    void encodeHeld(TBuffer& output);
    void encodeFrame(const tFrame& frame, uint16_t frameDelay, TBuffer& output) const;

    tPalette palette;
    tGifOptions options;
    tIndexedPicture previous;

    // In hundredths of a second: the time of one picture, and that of the frame held back so far.
    uint16_t pictureDelay;
    std::optional<tFrame> held;
    uint16_t heldDelay = 0;
    uint16_t lastFrameDelay = 0;
};

} // namespace loopshot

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
class CGifWriter {
public:
    CGifWriter(const tPalette& palette, const tGifOptions& options);

    // Whether the format can hold that size, and it is that of the pictures so far.
    bool accepts(uint32_t width, uint32_t height) const;

    TBuffer writeHeader() const;

    // Takes a picture of an accepted size. An unchanged one usually gives no bytes.
    TBuffer addPicture(const tIndexedPicture& picture);

    // Takes back the answer of the last `addPicture`, which did not reach the file: the next frame
    // is drawn whole, and shows when the lost one would have.
    void forgetFrame();

    // The end of the file. Without the pause, that is the trailer alone.
    TBuffer finish(bool withPause = true);

private:
    // The rows of a picture from `top` on, beginning at the left edge.
    struct tFrame {
        std::span<const uint8_t> indices;
        uint16_t top;
        uint16_t width;
    };

    std::optional<tFrame> prepareFrame(const tIndexedPicture& picture) const;
    void encodeFrame(const tFrame& frame, TBuffer& output);
    void encodePause(TBuffer& output);

    tPalette palette;
    tGifOptions options;
    tIndexedPicture previous;

    // In hundredths of a second: the time of one picture, and that since the last frame written.
    uint16_t pictureDelay;
    uint16_t delay = 0;
    uint16_t lastFrameDelay = 0;
    bool redrawAll = false;
};

} // namespace loopshot

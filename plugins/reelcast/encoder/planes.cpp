/*
 * Turns host pictures into the Y, Cb and Cr planes of a video frame whose sides are multiples of
 * 16. The layout fixes where the picture lies, the constructor fills the whole frame with black,
 * and drawing then writes only inside the picture area, so the border stays black. Chroma is kept
 * at full size, so one index finds a pixel in all three planes.
 */
#include "plugins/reelcast/encoder/planes.h"

#include <algorithm>

namespace reelcast {
namespace {

constexpr uint32_t macroBlockSize = 16;
constexpr uint8_t blackLuma = 16;
constexpr uint8_t neutralChroma = 128;

uint32_t frameSide(uint32_t pictureSide)
{
    // Rounds up: 198 gives 213 / 16 = 13 blocks, so 208, while 208 stays 208.
    return (pictureSide + macroBlockSize - 1) / macroBlockSize * macroBlockSize;
}

// Centres the picture as nearly as an even offset allows.
uint32_t margin(uint32_t pictureSide)
{
    // For 198 the spare 10 halves to 5, and clearing the lowest bit leaves 4 before the picture
    // and 6 after it.
    return (frameSide(pictureSide) - pictureSide) / 2 & ~1u;
}

// ITU-R BT.601 in studio range. The order of the terms decides which way a result is cut.
void convertRow(const uint8_t* pixel, size_t columns, uint8_t* y, uint8_t* cb, uint8_t* cr)
{
    for (size_t x = 0; x < columns; ++x, pixel += plugin::tPicture::bytesPerPixel) {
        const float blue = pixel[0];
        const float green = pixel[1];
        const float red = pixel[2];
        // White comes to about 235.05, which the cast cuts to 235.
        y[x] = static_cast<uint8_t>(0.504f * green + 0.257f * red + 0.098f * blue + blackLuma);
        cb[x] =
            static_cast<uint8_t>(0.439f * blue - (0.291f * green + 0.148f * red) + neutralChroma);
        cr[x] = static_cast<uint8_t>(0.439f * red - 0.368f * green - 0.071f * blue + neutralChroma);
    }
}

} // namespace

tFrameLayout tFrameLayout::around(uint32_t pictureWidth, uint32_t pictureHeight)
{
    return {.frameWidth = frameSide(pictureWidth),
            .frameHeight = frameSide(pictureHeight),
            .left = margin(pictureWidth),
            .top = margin(pictureHeight),
            .pictureWidth = pictureWidth,
            .pictureHeight = pictureHeight};
}

CPlanes::CPlanes(const tFrameLayout& layout) : layout(layout)
{
    const size_t size = size_t{layout.frameWidth} * layout.frameHeight;
    planes[0].assign(size, blackLuma);
    planes[1].assign(size, neutralChroma);
    planes[2].assign(size, neutralChroma);
}

void CPlanes::draw(const plugin::tPicture& picture)
{
    // A larger picture loses its right and bottom parts, which keeps the writes within the visible
    // area.
    const size_t columns = std::min(picture.width, layout.pictureWidth);
    const size_t rows = std::min(picture.height, layout.pictureHeight);
    for (size_t row = 0; row < rows; ++row) {
        const size_t start = (layout.top + row) * layout.frameWidth + layout.left;
        convertRow(picture.row(row), columns, &planes[0][start], &planes[1][start],
                   &planes[2][start]);
    }
}

} // namespace reelcast

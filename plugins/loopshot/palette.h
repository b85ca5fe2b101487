#pragma once

#include "plugins/common/recorder.h"

#include <array>
#include <vector>

namespace loopshot {

constexpr size_t colourCount = emxPaletteColours;

// Each colour is 0x00RRGGBB.
using tPalette = std::array<uint32_t, colourCount>;

// A picture as one palette index a pixel, top row first.
struct tIndexedPicture {
    std::vector<uint8_t> indices;
    uint16_t width = 0;
    uint16_t height = 0;
};

// A pixel gets the index of the first colour that it equals exactly, or 0 if there is none. The
// sides of the picture must fit those of `result`, whose storage is used again.
void convertToIndices(const plugin::tPicture& picture, const tPalette& palette,
                      tIndexedPicture& result);

} // namespace loopshot

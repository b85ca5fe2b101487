#pragma once

#include "plugins/interface/korvane_plugin.h"

#include <array>
#include <span>
#include <vector>

namespace emuhost {

using Palette = std::array<uint32_t, emxPaletteColours>;

// Draws the machine's RAM: 40 x 25 cells of 8 x 8 pixels inside a border.
//
// In text mode a cell shows the character at `cells` in the colour at `cellColours`, over the
// background. The codes 32 to 95 are ASCII, 1 to 26 the letters again, and adding 128 inverts.
// In bitmap mode a cell shows eight bytes of `bitmap`, top row first, and the halves of its byte at
// `cells` are the colours of the set (high) and the clear bits (low).
class CScreen {
public:
    static constexpr int width = 384;
    static constexpr int height = 272;
    static constexpr int columns = 40;
    static constexpr int rows = 25;

    static constexpr uint16_t cells = 0x0400;
    static constexpr uint16_t bitmap = 0x2000;
    static constexpr uint16_t control = 0xD011;
    static constexpr uint16_t borderColour = 0xD020;
    static constexpr uint16_t backgroundColour = 0xD021;
    static constexpr uint16_t cellColours = 0xD800;
    static constexpr uint8_t bitmapModeBit = 0x20; // In `control`.

    static constexpr Palette palette = {
        0x000000, 0xFFFFFF, 0x9A3A32, 0x6EC8D2, 0x9448A8, 0x58AA48, 0x382E98, 0xE2E874,
        0xA05E24, 0x5E4210, 0xD2786E, 0x4C4C4C, 0x808080, 0xA8F096, 0x7C74E6, 0xB4B4B4,
    };

    // Answers the pixels, bottom row first. They stay valid until the next call.
    std::span<const uint32_t> render(std::span<const uint8_t> ram);

private:
    std::vector<uint32_t> pixels;
};

} // namespace emuhost

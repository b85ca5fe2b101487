/*
 * Converts a picture of 32-bit colours to palette indices, pixel by pixel, through a small cache
 * of earlier answers that lives for one picture.
 */
#include "plugins/loopshot/palette.h"

#include "engine/core/byte_order.h"

#include <algorithm>

namespace loopshot {
namespace {

// Searches the palette once for each colour and remembers the answer under the colour's hash, so a
// busy picture costs no more than a plain one.
class CColourLookup {
public:
    explicit CColourLookup(const tPalette& palette) : palette(palette)
    {
        // Every slot starts with a true answer, the first colour at index 0, so no mark for an
        // empty slot is needed.
        answers.fill({palette[0], 0});
    }

    uint8_t indexOf(uint32_t colour)
    {
        // The product wraps at 32 bits and its top ten bits choose one of 1024 slots; colour 1
        // goes to slot 632. Colours that share a slot push each other out, which costs a new
        // search but never gives a wrong index, as the whole colour is compared.
        tAnswer& answer = answers[colour * goldenRatio >> (32 - hashBits)];
        if (answer.colour != colour) {
            const auto found = std::ranges::find(palette, colour);
            answer.colour = colour;
            answer.index =
                found == palette.end() ? 0 : static_cast<uint8_t>(found - palette.begin());
        }
        return answer.index;
    }

private:
    static constexpr uint32_t goldenRatio = 0x9E3779B1;
    static constexpr int hashBits = 10;

    struct tAnswer {
        uint32_t colour;
        uint8_t index;
    };

    const tPalette& palette;
    std::array<tAnswer, 1 << hashBits> answers;
};

} // namespace

void convertToIndices(const plugin::tPicture& picture, const tPalette& palette,
                      tIndexedPicture& result)
{
    result.width = static_cast<uint16_t>(picture.width);
    result.height = static_cast<uint16_t>(picture.height);
    result.indices.resize(size_t{result.width} * result.height);

    CColourLookup lookup(palette);
    uint8_t* target = result.indices.data();
    for (size_t y = 0; y < picture.height; ++y) {
        const uint8_t* pixel = picture.row(y);
        for (uint8_t* const rowEnd = target + picture.width; target != rowEnd; ++target) {
            *target = lookup.indexOf(loadLittle<uint32_t>(pixel));
            pixel += plugin::tPicture::bytesPerPixel;
        }
    }
}

} // namespace loopshot

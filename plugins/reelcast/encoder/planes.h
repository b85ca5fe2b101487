#pragma once

#include "plugins/common/recorder.h"

#include <vector>

namespace reelcast {

// Where the visible picture lies in a frame, whose sides Theora wants in multiples of 16.
struct tFrameLayout {
    static tFrameLayout around(uint32_t pictureWidth, uint32_t pictureHeight);

    uint32_t frameWidth;
    uint32_t frameHeight;
    uint32_t left;
    uint32_t top;
    uint32_t pictureWidth;
    uint32_t pictureHeight;
};

// One video frame as three full-size planes Y, Cb and Cr, top row first. It starts out black.
class CPlanes {
public:
    static constexpr size_t count = 3;

    explicit CPlanes(const tFrameLayout& layout);

    // Converts a host picture into the visible area, top left corner on top left corner. What it
    // does not cover stays as it was.
    void draw(const plugin::tPicture& picture);

    std::span<uint8_t> plane(size_t index) { return planes[index]; }

private:
    tFrameLayout layout;
    std::vector<uint8_t> planes[count];
};

} // namespace reelcast

#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace plugin {

// The 2 MB behind a memory expansion. It keeps track of the touched span, the one interval that
// covers every byte written since the last clear. All bytes outside it are zero, so the span is all
// that a snapshot has to hold.
class CRamImage {
public:
    static constexpr uint32_t size = 0x200000;

    // Whether a slice, as stated by a snapshot, lies inside the image.
    static constexpr bool holds(uint32_t start, uint32_t length)
    {
        return start <= size && length <= size - start;
    }

    // Offsets must be below `size`.
    uint8_t read(uint32_t offset) const { return ramImage[offset]; }
    void write(uint32_t offset, uint8_t value)
    {
        touch(offset, 1);
        ramImage[offset] = value;
    }

    // Widens the touched span over a slice that the image holds. A transfer widens it byte by byte;
    // branches that are rarely taken keep each byte from waiting on the store of the one before,
    // as a minimum and a maximum would.
    void touch(uint32_t start, uint32_t length)
    {
        if (start < touchedLow) [[unlikely]]
            touchedLow = start;
        if (start + length > touchedHigh) [[unlikely]]
            touchedHigh = start + length;
    }

    // A transfer's hold on the bytes, which takes their address once rather than for each byte.
    class TCursor {
    public:
        explicit TCursor(CRamImage& image) : image(image), bytes(image.ramImage.data()) {}

        uint8_t read(uint32_t offset) const { return bytes[offset]; }
        void write(uint32_t offset, uint8_t value)
        {
            image.touch(offset, 1);
            bytes[offset] = value;
        }
        // For an offset at or above the start of the touched span, as each byte of a rising run
        // is once the run has written its first: only the end of the span can move.
        void writeAbove(uint32_t offset, uint8_t value)
        {
            if (offset >= image.touchedHigh) [[unlikely]]
                image.touchedHigh = offset + 1;
            bytes[offset] = value;
        }

    private:
        CRamImage& image;
        uint8_t* const bytes;
    };

    bool untouched() const { return touchedHigh == 0; }
    uint32_t sliceStart() const { return std::min(touchedLow, touchedHigh); }

    // The bytes of the touched span.
    std::span<const uint8_t> slice() const;

    void clear();

    // Makes a slice that the image holds its whole content, and the touched span.
    void restore(uint32_t start, std::span<const uint8_t> bytes);

private:
    std::vector<uint8_t> ramImage = std::vector<uint8_t>(size);
    uint32_t touchedLow = UINT32_MAX;
    uint32_t touchedHigh = 0;
};

} // namespace plugin

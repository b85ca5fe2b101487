#pragma once

#include "plugins/common/ram_image.h"

namespace memvault {

// A GeoRAM: the first expansion page is a window on 256 bytes of the image, and two write-only
// registers, which repeat through the second page, choose which.
class CGeoRam {
public:
    uint8_t read(const plugin::CRamImage& image, uint16_t address) const;
    void write(plugin::CRamImage& image, uint16_t address, uint8_t value);

    // Moves the window to the start of the image until the next register write. The registers
    // themselves keep their values.
    void rewind() { geoWindowOffset = 0; }

private:
    uint8_t geoPage = 0;
    uint8_t geoBlock = 0;
    uint32_t geoWindowOffset = 0;
};

} // namespace memvault

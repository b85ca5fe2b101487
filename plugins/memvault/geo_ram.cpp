#include "plugins/memvault/geo_ram.h"

#include "plugins/common/ram_module.h"

namespace memvault {

namespace {

constexpr uint32_t windowSize = 256;
constexpr uint32_t pagesPerBlock = 64;
constexpr uint32_t blockCount = 128;
static_assert(blockCount * pagesPerBlock * windowSize == plugin::CRamImage::size);

} // namespace

uint8_t CGeoRam::read(const plugin::CRamImage& image, uint16_t address) const
{
    if (address >= plugin::expansionSecondPage)
        return plugin::openBus;
    return image.read(geoWindowOffset + address % windowSize);
}

void CGeoRam::write(plugin::CRamImage& image, uint16_t address, uint8_t value)
{
    if (address < plugin::expansionSecondPage) {
        image.write(geoWindowOffset + address % windowSize, value);
    } else {
        if (address % 2 == 0)
            geoPage = value % pagesPerBlock;
        else
            geoBlock = value % blockCount;
        geoWindowOffset = (geoBlock * pagesPerBlock + geoPage) * windowSize;
    }
    // A page counts as used as a whole, and from the moment it is selected.
    image.touch(geoWindowOffset, windowSize);
}

} // namespace memvault

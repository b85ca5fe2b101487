#include "plugins/common/ram_image.h"

namespace plugin {

std::span<const uint8_t> CRamImage::slice() const
{
    return std::span(ramImage).subspan(sliceStart(), touchedHigh - sliceStart());
}

void CRamImage::clear()
{
    std::fill(ramImage.begin() + sliceStart(), ramImage.begin() + touchedHigh, 0);
    touchedLow = UINT32_MAX;
    touchedHigh = 0;
}

void CRamImage::restore(uint32_t start, std::span<const uint8_t> bytes)
{
    clear();
    touch(start, static_cast<uint32_t>(bytes.size()));
    std::ranges::copy(bytes, ramImage.begin() + start);
}

} // namespace plugin

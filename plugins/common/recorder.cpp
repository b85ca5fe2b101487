#include "plugins/common/recorder.h"

namespace plugin {
namespace {

std::optional<std::span<const uint8_t>> hostArray(const void* data, uint64_t count, size_t itemSize)
{
    if (count > PTRDIFF_MAX / itemSize || (count > 0 && !data))
        return std::nullopt;
    return std::span(static_cast<const uint8_t*>(data), static_cast<size_t>(count) * itemSize);
}

} // namespace

std::optional<tPicture> rgbPicture(int format, int width, int height, const void* pixels)
{
    if (format != emxPictureRgb || width < 0 || height < 0)
        return std::nullopt;
    const auto bytes = hostArray(pixels, int64_t{width} * height, tPicture::bytesPerPixel);
    if (!bytes)
        return std::nullopt;
    return tPicture{*bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

std::span<const uint8_t> soundBytes(int format, int count, const void* samples)
{
    const auto size = sampleSize(format);
    if (!size || count < 0)
        return {};
    return hostArray(samples, count, *size).value_or(std::span<const uint8_t>());
}

std::optional<uint32_t> sampleSize(int format)
{
    switch (format) {
    case emxSound8Bit:
        return 1;
    case emxSound16Bit:
        return 2;
    default:
        return std::nullopt;
    }
}

} // namespace plugin

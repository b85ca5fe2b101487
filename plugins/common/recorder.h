#pragma once

#include "platform/folder.h"
#include "plugins/interface/korvane_plugin.h"

#include <cstdint>
#include <optional>
#include <span>

// What the two recording plugins have in common.
namespace plugin {

constexpr const char* recordKeyHint = "Press \"INSERT\" key to start/stop recording";

constexpr bool isRecordKey(int eventType, int value)
{
    return eventType == emxEventKey && value == emxKeyInsert;
}

// Recordings go to the documents folder, or to the root where there is none.
inline std::u16string recordingPath(std::u16string_view fileName)
{
    return platform::documentsFolder().append(u"\\").append(fileName);
}

// A picture of the host's: bottom row first, each pixel blue, green, red and a spare byte.
struct tPicture {
    static constexpr size_t bytesPerPixel = 4;

    // Counts from the top.
    const uint8_t* row(size_t y) const
    {
        return pixels.data() + (height - 1 - y) * width * bytesPerPixel;
    }

    std::span<const uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The arguments of EMX_Picture, or nothing for another format or an impossible size.
std::optional<tPicture> rgbPicture(int format, int width, int height, const void* pixels);

// The bytes that EMX_Sound delivers; none for an unknown format or a negative count.
std::span<const uint8_t> soundBytes(int format, int count, const void* samples);

// Nothing for an unknown sound format.
std::optional<uint32_t> sampleSize(int format);

} // namespace plugin

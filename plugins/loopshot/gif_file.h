#pragma once

#include "platform/file.h"
#include "plugins/loopshot/gif_writer.h"

namespace loopshot {

// A GIF being recorded. The file is complete once the object is gone. One that cannot be made or
// written loses the pictures and nothing else. On a full disk it loses whole frames, so that what
// was written stays readable, and those that fit once there is room again follow.
class CGifFile {
public:
    CGifFile(std::u16string_view path, const tPalette& palette, const tGifOptions& options);
    ~CGifFile();

    bool accepts(const plugin::tPicture& picture) const;

    // Takes a picture that it accepts.
    void append(const plugin::tPicture& picture);

private:
    // Writes all of the bytes or, taking back the part that went in, none.
    bool writeWhole(std::span<const uint8_t> bytes);

    platform::File file;
    tPalette palette;
    CGifWriter writer;
    tIndexedPicture indexed;
};

} // namespace loopshot

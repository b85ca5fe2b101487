#pragma once

#include "platform/file.h"
#include "plugins/reelcast/output/enc_stream.h"

namespace reelcast {

// Writes the stream to a file, in place of what that held.
class CEncFile : public IEncStream {
public:
    explicit CEncFile(std::u16string_view path) : file(path, platform::forReplacing) {}

    void write(std::span<const uint8_t> data) override { file.write(data); }

private:
    platform::File file;
};

} // namespace reelcast

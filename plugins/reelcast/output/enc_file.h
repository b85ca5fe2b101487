#pragma once

#include "platform/file.h"
#include "plugins/reelcast/output/enc_stream.h"

namespace reelcast {

// Writes the stream to a file, in place of what that held.
class CEncFile : public IEncStream {
public:
    explicit CEncFile(std::u16string_view path) : file(path, platform::forReplacing) {}

    void writePage(std::span<const uint8_t> header, std::span<const uint8_t> body) override
    {
        file.write(header);
        file.write(body);
    }

private:
    platform::File file;
};

} // namespace reelcast

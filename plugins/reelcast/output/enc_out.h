#pragma once

#include "engine/core/io/unblock_handle.h"
#include "plugins/reelcast/output/enc_stream.h"

#include <atomic>

namespace reelcast {

// Writes the stream to the standard output, behind the header that a web server expects of a child.
// A piece that the reader leaves waiting for half a second is dropped.
class CEncOut : public IEncStream {
public:
    CEncOut();

    void writePage(std::span<const uint8_t> header, std::span<const uint8_t> body) override;
    void hurry() override { hurried = true; }

private:
    void write(std::span<const uint8_t> data);

    TUnblockHandle handle;
    std::atomic<bool> hurried = false;
};

} // namespace reelcast

#pragma once

#include "plugins/cuebridge/content.h"

#include <vector>

namespace cuebridge {

// The cartridge that a script supplies. The host keeps its address and reads emxCartridgeSize bytes
// there whatever the image's size is, so only `insert` may move the bytes.
class CCartridgeImage {
public:
    static bool isMode(int32_t mode);

    // Takes the script's answer to InitCartridge, and answers as EMX_InitCartridge does.
    const uint8_t* insert(const CContentView& answer, int& mode, int& flag);

    std::span<const uint8_t> bytes() const { return std::span(storage).first(size); }

    // Gives the image the size that goes with a valid mode.
    void resizeFor(int32_t mode);
    // Changes nothing, and answers false, unless the new bytes are a buffer of the image's size.
    bool overwrite(const CContentView& bytes);

private:
    const uint8_t* assign(std::span<const uint8_t> bytes);

    std::vector<uint8_t> storage;
    size_t size = 0;
};

} // namespace cuebridge

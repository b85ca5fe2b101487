#include "plugins/cuebridge/state/cartridge_image.h"

#include "plugins/interface/korvane_plugin.h"

#include <algorithm>

namespace cuebridge {

namespace {

enum Mode { mode16K, mode8K, modeUltimax, modeOff };

constexpr size_t chipSize = 8192;
constexpr size_t sizeOfMode[] = {2 * chipSize, chipSize, 2 * chipSize, 0};
constexpr uint8_t erased = 0xFF;

} // namespace

bool CCartridgeImage::isMode(int32_t mode)
{
    return mode >= mode16K && mode <= modeOff;
}

const uint8_t* CCartridgeImage::insert(const CContentView& answer, int& mode, int& flag)
{
    mode = mode8K;
    flag = 1;
    if (const auto plain = answer.bytes(); !plain.empty()) {
        if (plain.size() > chipSize)
            mode = plain.size() > 2 * chipSize ? modeUltimax : mode16K;
        return assign(plain);
    }

    // The mode has to be an int: a hexadecimal literal is a uint, and is refused.
    if (!answer[0].isBuffer() || !answer[1].isInt() || !isMode(answer[1].value()) ||
        answer[2].isUndef())
        return nullptr;
    mode = answer[1].value();
    flag = answer[2].value();
    return assign(answer[0].bytes());
}

const uint8_t* CCartridgeImage::assign(std::span<const uint8_t> bytes)
{
    storage.resize(std::max<size_t>(bytes.size(), emxCartridgeSize));
    std::fill(std::ranges::copy(bytes, storage.begin()).out, storage.end(), erased);
    size = storage.size();
    return storage.data();
}

void CCartridgeImage::resizeFor(int32_t mode)
{
    if (storage.empty())
        storage.assign(emxCartridgeSize, erased);
    const size_t newSize = sizeOfMode[mode];
    if (newSize > size)
        std::fill(&storage[size], &storage[newSize], erased);
    size = newSize;
}

bool CCartridgeImage::overwrite(const CContentView& bytes)
{
    if (!bytes.isBuffer() || bytes.bytes().size() != size)
        return false;
    std::ranges::copy(bytes.bytes(), storage.begin());
    return true;
}

} // namespace cuebridge

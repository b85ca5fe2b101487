#include "plugins/dialbox/serial/modem_buffer.h"

#include <algorithm>

namespace dialbox {

size_t tModemBuffer::refill(std::span<const uint8_t> bytes)
{
    constexpr uint32_t worthReclaiming = 128;
    if (position >= worthReclaiming) {
        std::copy(data + position, data + length, data);
        length -= position;
        position = 0;
    }

    const size_t taken = std::min<size_t>(bytes.size(), fillLimit - length);
    std::copy_n(bytes.begin(), taken, data + length);
    length += static_cast<uint32_t>(taken);
    return taken;
}

} // namespace dialbox

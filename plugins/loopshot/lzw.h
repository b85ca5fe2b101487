#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace loopshot {

// Far more than 16 colours need, but it makes every code exactly one byte wide.
constexpr uint8_t lzwMinimumCodeSize = 7;

// The GIF code stream, from the clear code to the end code, for colour indices below 16.
std::vector<uint8_t> lzwCompress(std::span<const uint8_t> indices);

} // namespace loopshot

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace support {

// Whole files, byte for byte, by UTF-8 path. A failure throws, which fails the test.
std::string readFile(std::string_view path);
void writeFile(std::string_view path, std::string_view content);

inline std::span<const uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string asText(std::span<const uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Always the same bytes, without a period that would hide a lost or repeated block.
std::string noise(size_t size);

} // namespace support

#pragma once

#include <array>
#include <cstdint>
#include <span>

// The MD5 digest (RFC 1321). It tells texts apart; it is no defence against an attacker.

using Md5Digest = std::array<uint8_t, 16>;

// A digest over bytes that arrive in pieces. A default-made context is ready for the first piece.
struct tMd5Context {
    std::array<uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint64_t bitCount = 0;
    // The bytes that do not fill a block yet; there are bitCount / 8 % 64 of them.
    std::array<uint8_t, 64> block{};
};

void md5Update(tMd5Context& context, std::span<const uint8_t> bytes);
// Leaves the context as new, so that it holds no trace of the bytes and may start over.
Md5Digest md5Final(tMd5Context& context);

Md5Digest md5(std::span<const uint8_t> bytes);

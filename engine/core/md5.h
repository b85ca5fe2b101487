#pragma once

#include <array>
#include <cstdint>
#include <span>

using Md5Digest = std::array<uint8_t, 16>;

// The MD5 digest (RFC 1321). It tells texts apart; it is no defence against an attacker.
Md5Digest md5(std::span<const uint8_t> bytes);

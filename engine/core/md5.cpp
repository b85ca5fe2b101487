#include "engine/core/md5.h"

#include "engine/core/byte_order.h"

#include <algorithm>
#include <bit>

namespace {

using State = decltype(tMd5Context::state);

constexpr size_t blockSize = std::tuple_size_v<decltype(tMd5Context::block)>;
constexpr size_t stepsPerRound = 16;
constexpr int rotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The integer part of 2^32 * |sin(step + 1)|.
constexpr uint32_t sines[] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

void md5Transform(State& state, const uint8_t* block)
{
    auto [a, b, c, d] = state;
    // Unrolled, the tables fold away: that is four times as fast, and every compile waits for it.
#pragma GCC unroll 64
    for (size_t step = 0; step < std::size(sines); ++step) {
        const size_t round = step / stepsPerRound;
        const uint32_t mixes[] = {(b & c) | (~b & d), (b & d) | (c & ~d), b ^ c ^ d, c ^ (b | ~d)};
        const size_t words[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
        const auto word =
            loadLittle<uint32_t>(block + words[round] % stepsPerRound * sizeof(uint32_t));
        const uint32_t sum = a + mixes[round] + word + sines[step];
        a = d;
        d = c;
        c = b;
        b += std::rotl(sum, rotations[round][step % 4]);
    }
    state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

} // namespace

void md5Update(tMd5Context& context, std::span<const uint8_t> bytes)
{
    const size_t pending = context.bitCount / 8 % blockSize;
    context.bitCount += uint64_t{bytes.size()} * 8;

    if (pending) {
        const size_t taken = std::min(bytes.size(), blockSize - pending);
        std::copy_n(bytes.begin(), taken, context.block.begin() + pending);
        bytes = bytes.subspan(taken);
        if (pending + taken < blockSize)
            return;
        md5Transform(context.state, context.block.data());
    }
    for (; bytes.size() >= blockSize; bytes = bytes.subspan(blockSize))
        md5Transform(context.state, bytes.data());
    std::copy(bytes.begin(), bytes.end(), context.block.begin());
}

Md5Digest md5Final(tMd5Context& context)
{
    // The message is closed by a one bit, zeros, and its length in bits at the end of a block.
    constexpr size_t lengthAt = blockSize - sizeof context.bitCount;
    const size_t pending = context.bitCount / 8 % blockSize;
    const size_t padding = (pending < lengthAt ? lengthAt : lengthAt + blockSize) - pending;
    uint8_t closing[blockSize + sizeof context.bitCount] = {0x80};
    storeLittle(closing + padding, context.bitCount);
    md5Update(context, {closing, padding + sizeof context.bitCount});

    Md5Digest digest;
    for (size_t i = 0; i < context.state.size(); ++i)
        storeLittle(digest.data() + i * sizeof(uint32_t), context.state[i]);
    context = {};
    return digest;
}

Md5Digest md5(std::span<const uint8_t> bytes)
{
    tMd5Context context;
    md5Update(context, bytes);
    return md5Final(context);
}

/*
 * Checks TBuffer, the zlib streams made from it, the byte reader and MD5. Contents are mostly
 * written and compared as spaced hex text through fromHex and toHex. The buffer tests centre on
 * who sees a change: copies are independent, a wrapped buffer writes to foreign memory until it
 * outgrows it, and arguments may point into the buffer being changed. Ranges that lie outside are
 * ignored or refused.
 */
#include "engine/core/buffer.h"

#include "engine/core/byte_order.h"
#include "engine/core/md5.h"
#include "tests/engine/core/bytes.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Buffer, CopiesDoNotSeeChanges)
{
    const TBuffer original = fromHex("01 02 03");
    TBuffer copies[] = {original, original, original, original};
    copies[0].append(4);
    copies[1].erase(1, 1);
    copies[2].writableData()[0] = 9;
    copies[3].resize(1);
    // Shrinking to one byte and growing back gives zeros, not the old 02 03.
    copies[3].resize(3);
    EXPECT_EQ(toHex(original), "01 02 03");
    EXPECT_EQ(toHex(copies[0]), "01 02 03 04");
    EXPECT_EQ(toHex(copies[1]), "01 03");
    EXPECT_EQ(toHex(copies[2]), "09 02 03");
    EXPECT_EQ(toHex(copies[3]), "01 00 00");
}

TEST(Buffer, TakesPiecesOfItself)
{
    TBuffer bytes = fromHex("01 02");
    // The source lies in the buffer that is about to grow, so its bytes must still be readable
    // after a move. The insert then puts 02 01 02 behind the first byte of 01 02 01 02.
    bytes.append(bytes);
    bytes.insert(1, bytes.bytes().subspan(1));
    EXPECT_EQ(toHex(bytes), "01 02 01 02 02 01 02");
    bytes.assign(bytes.bytes().subspan(4));
    EXPECT_EQ(toHex(bytes), "02 01 02");
}

TEST(Buffer, IgnoresWhatLiesOutside)
{
    TBuffer bytes = fromHex("01 02 03 04 05");
    // Both positions lie beyond the five bytes: 7 here, and 6 for the insert, where 5 would be the
    // end.
    bytes.erase(7, 1);
    bytes.insert(6, 0xFF);
    for (const uint64_t size : {1ull << 31, 0xFFFF'FFFFull, ~0ull})
        EXPECT_FALSE(bytes.resize(size));
    EXPECT_EQ(toHex(bytes.left(99)), "01 02 03 04 05");
    // Offset 1 is the last that leaves four bytes. SIZE_MAX + 4 wraps around to 3, so a plain sum
    // would let that offset pass.
    EXPECT_EQ(bytes.readU32(1), 0x05040302u);
    EXPECT_FALSE(bytes.readU32(2));
    EXPECT_FALSE(bytes.readU32(SIZE_MAX));

    // A negative count removes everything from the position on, as does leaving the count out.
    bytes.erase(2, -5);
    EXPECT_EQ(toHex(bytes), "01 02");
    bytes.erase(0);
    EXPECT_TRUE(bytes == TBuffer());
}

TEST(Buffer, WrapsMemoryUntilItIsOutgrown)
{
    uint8_t memory[] = {1, 2, 3};
    // The buffer works on this array directly, so the array has to outlive that use.
    TBuffer bytes = TBuffer::wrap(memory);
    // Sharing wrapped memory yields separate bytes: the 7 written below reaches the array but not
    // this buffer.
    const TBuffer shared = TBuffer::adopt(bytes.share());
    bytes.resize(2);
    bytes.writableData()[0] = 7;
    // Four bytes exceed the three that were wrapped, so the contents move away, and the 8 written
    // next no longer reaches the array.
    bytes.resize(4);
    bytes.writableData()[1] = 8;
    EXPECT_EQ(toHex(memory), "07 02 03");
    EXPECT_EQ(toHex(bytes), "07 08 00 00");
    EXPECT_EQ(toHex(shared), "01 02 03");
}

TEST(Buffer, GrowsGeometrically)
{
    TBuffer bytes;
    int moves = 0;
    for (int i = 0; i < 200'000; ++i) {
        const uint8_t* before = bytes.data();
        ASSERT_TRUE(bytes.append(static_cast<uint8_t>(i)));
        // Counts how often the data changes its address. Growing by a fixed step would move it far
        // more than 50 times in 200'000 appends.
        moves += bytes.data() != before;
    }
    EXPECT_LT(moves, 50);
    EXPECT_EQ(bytes[199'999], static_cast<uint8_t>(199'999));
}

TEST(Compression, WritesAndReadsZlibStreams)
{
    // The last four bytes are the Adler-32 checksum of "hello", high byte first.
    const TBuffer hello = fromHex("78 9C CB 48 CD C9 C9 07 00 06 2C 02 15");
    EXPECT_EQ(toHex(TBuffer().compress()), "78 9C 03 00 00 00 00 01");
    EXPECT_EQ(toHex(TBuffer(asBytes("hello")).compress()), toHex(hello));
    // Bytes behind the end of the stream are ignored.
    EXPECT_EQ(asText((hello + fromHex("AA BB")).uncompress()), "hello");

    // The run of x shrinks to almost nothing, which leaves the noise and some overhead within
    // 110'000 bytes.
    const TBuffer large(asBytes(support::noise(100'000) + std::string(100'000, 'x')));
    EXPECT_LT(large.compress().size(), 110'000u);
    EXPECT_TRUE(large.compress().uncompress() == large);
}

TEST(Compression, GivesNothingForADamagedStream)
{
    TBuffer stream = TBuffer(asBytes(support::noise(50'000))).compress();
    // A cut stream gives nothing at all, not the part that could still be read. The same goes for
    // the single flipped bit below.
    EXPECT_TRUE(stream.left(40'000).uncompress().isEmpty());
    stream.writableData()[30'000] ^= 1;
    EXPECT_TRUE(stream.uncompress().isEmpty());
    EXPECT_TRUE(TBuffer().uncompress().isEmpty());
}

TEST(ByteReader, FailsForGoodAtTheEnd)
{
    const TBuffer bytes = fromHex("01 02 03 04 05");
    TByteReader reader(bytes);
    EXPECT_EQ(reader.big<uint16_t>(), 0x0102);
    EXPECT_EQ(reader.little<uint16_t>(), 0x0403);
    EXPECT_TRUE(reader.ok());
    // One byte is left and two are wanted. The read gives 0, and the next one fails as well,
    // although 05 was not consumed.
    EXPECT_EQ(reader.little<uint16_t>(), 0);
    EXPECT_EQ(reader.byte(), 0);
    EXPECT_FALSE(reader.ok());
}

// The digests are those of md5sum. The lengths lie around the ends of the padding and the blocks.
TEST(Md5, MatchesKnownDigests)
{
    // Padding takes at least 9 bytes, one marker and eight for the length: 55 + 9 = 64 fills one
    // block exactly, and 56 needs a second.
    const std::pair<size_t, const char*> cases[] = {
        {0, "D4 1D 8C D9 8F 00 B2 04 E9 80 09 98 EC F8 42 7E"},
        {55, "EF 17 72 B6 DF F9 A1 22 35 85 52 95 4A D0 DF 65"},
        {56, "3B 0C 8A C7 03 F8 28 B0 4C 6C 19 70 06 D1 72 18"},
        {64, "01 48 42 D4 80 B5 71 49 5A 4A 03 63 79 3F 73 67"},
        {1000, "CA BE 45 DC C9 AE 5B 66 BA 86 60 0C CA 6B 8B A8"},
    };
    for (const auto& [length, digest] : cases)
        EXPECT_EQ(toHex(md5(asBytes(std::string(length, 'a')))), digest) << length;
}

// Pieces that end inside a block, exactly at its end, and several blocks further on.
TEST(Md5, GivesTheSameDigestForBytesInPieces)
{
    const std::string text = support::noise(1000);
    const std::vector<size_t> splits[] = {{1, 63, 936}, {10, 20, 30, 940}, {0, 1000, 0}};
    // One context serves all three rounds, so md5Final has to leave it ready for a new message.
    tMd5Context context;
    for (const auto& pieces : splits) {
        std::span<const uint8_t> rest = asBytes(text);
        for (const size_t piece : pieces) {
            md5Update(context, rest.first(piece));
            rest = rest.subspan(piece);
        }
        EXPECT_EQ(md5Final(context), md5(asBytes(text))) << pieces.size();
    }
}

} // namespace

/*
 * Checks a COM stream over a byte buffer through its IStream methods: reading, writing, resizing,
 * seeking, cloning and reporting its state. Each test builds a fresh stream from the first bytes
 * of one constant array, whose values are the offset plus one, so a wrong position shows in the
 * byte read. A helper sets the position and expects success; the tests then compare return codes,
 * counts, positions and bytes.
 */
#include "engine/bridge/com/hosting/com_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvane {
namespace {

constexpr uint8_t content[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TComPointer<TComStream> streamOf(size_t size)
{
    return makeCom<TComStream>(TBuffer::Bytes(content, size));
}

uint64_t positionOf(IStream& stream)
{
    ULARGE_INTEGER position = {};
    // A move of zero from the current position only reports it, so this can be called between
    // other steps without disturbing them.
    stream.Seek({}, STREAM_SEEK_CUR, &position);
    return position.QuadPart;
}

uint64_t seek(IStream& stream, int64_t move, DWORD origin)
{
    ULARGE_INTEGER reached = {};
    // A failed expectation does not end the test, so a result is returned even then.
    EXPECT_EQ(stream.Seek({.QuadPart = move}, origin, &reached), S_OK);
    return reached.QuadPart;
}

TEST(ComStream, ReadsNoFurtherThanTheEnd)
{
    const auto stream = streamOf(4);
    seek(*stream, 1, STREAM_SEEK_SET);
    uint8_t read[10] = {};
    ULONG count = 0;
    EXPECT_EQ(stream->Read(read, sizeof read, &count), S_OK);
    // From position 1 of 4 bytes only 2, 3 and 4 are left; a short read still gives S_OK.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(read[0], 2);
    EXPECT_EQ(positionOf(*stream), 4u);
    // At the end a read succeeds with a count of 0, so only the count tells a reader to stop.
    EXPECT_EQ(stream->Read(read, sizeof read, &count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST(ComStream, GrowsWhereItIsWrittenAndPadsWithZeros)
{
    const auto stream = streamOf(4);
    seek(*stream, 3, STREAM_SEEK_SET);
    const uint8_t two[] = {20, 21};
    ULONG written = 0;
    // The first byte replaces the 4 at offset 3 and the second makes the stream five bytes long.
    // SetSize then adds three zeros.
    EXPECT_EQ(stream->Write(two, sizeof two, &written), S_OK);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(positionOf(*stream), 5u);
    EXPECT_EQ(stream->SetSize({.QuadPart = 8}), S_OK);
    EXPECT_EQ(stream->bytes().size(), 8u);
    const std::basic_string<uint8_t> expected = {1, 2, 3, 20, 21, 0, 0, 0};
    EXPECT_EQ(std::basic_string<uint8_t>(stream->bytes().begin(), stream->bytes().end()), expected);
}

TEST(ComStream, RefusesASizeBeyondWhatABufferHolds)
{
    const auto stream = streamOf(10);
    seek(*stream, 8, STREAM_SEEK_SET);
    // A write whose end passes 4 GiB must not wrap around to the start.
    ULONG written = 7;
    // The source has only ten bytes, so the refusal has to come before any copying. 8 + 4294967295
    // is 4294967303, which 32 bits would cut to 7.
    EXPECT_EQ(stream->Write(content, UINT32_MAX, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->SetSize({.QuadPart = uint64_t{1} << 32}), STG_E_MEDIUMFULL);
    EXPECT_EQ(stream->bytes().size(), 10u);
    EXPECT_EQ(positionOf(*stream), 8u);

    // Shrinking below the position pulls it back to the new end, here from 8 to 2.
    EXPECT_EQ(stream->SetSize({.QuadPart = 2}), S_OK);
    EXPECT_EQ(positionOf(*stream), 2u);
}

TEST(ComStream, NeverSeeksOutsideItsBytes)
{
    // Moves past the end stop there: 100 and 10 + 2 both reach 10. An origin that is none of the
    // three, here 7, succeeds and leaves the position at 5.
    struct tCase {
        int64_t move;
        DWORD origin;
        uint64_t reached;
    };
    // Each starts at position 5 of 10 bytes.
    for (const tCase& step :
         {tCase{100, STREAM_SEEK_SET, 10}, tCase{-10, STREAM_SEEK_END, 0},
          tCase{-2, STREAM_SEEK_CUR, 3}, tCase{2, STREAM_SEEK_END, 10}, tCase{3, 7, 5}}) {
        const auto stream = streamOf(10);
        seek(*stream, 5, STREAM_SEEK_SET);
        EXPECT_EQ(seek(*stream, step.move, step.origin), step.reached) << step.move;
    }
    // Targets before the start are refused: 10 - 11 and 5 - 6 are both -1. The position stays at
    // 5.
    for (const tCase& refused : {tCase{-11, STREAM_SEEK_END, 5}, tCase{-6, STREAM_SEEK_CUR, 5}}) {
        const auto stream = streamOf(10);
        seek(*stream, 5, STREAM_SEEK_SET);
        EXPECT_EQ(stream->Seek({.QuadPart = refused.move}, refused.origin, nullptr), E_FAIL);
        EXPECT_EQ(positionOf(*stream), refused.reached);
    }
}

TEST(ComStream, AClonesBytesAreItsOwn)
{
    const auto stream = streamOf(10);
    seek(*stream, 5, STREAM_SEEK_SET);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    // The clone starts at 0, not at the 5 of its original, so the write below changes its first
    // byte.
    EXPECT_EQ(positionOf(*clone), 0u);
    const uint8_t changed = 99;
    clone->Write(&changed, 1, nullptr);
    EXPECT_EQ(stream->bytes()[0], 1);

    STATSTG status;
    EXPECT_EQ(clone->Stat(&status, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(status.type, STGTY_STREAM);
    EXPECT_EQ(status.cbSize.QuadPart, 10u);
    // Set to something other than null to show that a refused query clears it.
    void* sequential = &status;
    EXPECT_EQ(clone->QueryInterface(IID_ISequentialStream, &sequential), E_NOINTERFACE);
    EXPECT_EQ(sequential, nullptr);
    // A control may keep the stream after the call that lent it.
    clone->AddRef();
    // Clone gave one reference and AddRef a second, so the clone must not be used after the second
    // Release.
    EXPECT_EQ(clone->Release(), 1u);
    EXPECT_EQ(clone->Release(), 0u);
}

} // namespace
} // namespace Korvane

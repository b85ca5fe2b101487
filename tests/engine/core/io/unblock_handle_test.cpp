#include "engine/core/io/unblock_handle.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "tests/support/files.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::IoStatus;
using support::asBytes;

constexpr uint32_t shortWaitMs = 50;

// More than any pipe buffers, so that a writer nobody reads from must give up.
constexpr size_t overfull = 1 << 20;

std::string asText(const TBuffer& bytes)
{
    return support::asText(bytes.bytes());
}

class UnblockHandleTest : public testing::TestWithParam<platform::PipeEnd> {
protected:
    UnblockHandleTest()
    {
        platform::Pipe pipe = platform::createPipe(GetParam()).value();
        reader.attach(std::move(pipe.readEnd));
        writer.attach(std::move(pipe.writeEnd));
    }

    // Everything until the writer closes, read on another thread.
    std::string drainWhile(const std::function<void()>& writing)
    {
        std::string all;
        std::thread draining([&] {
            for (TBuffer part; reader.read(part, 65536, support::patienceMs) == IoStatus::done;)
                all += asText(part);
        });
        writing();
        writer.close();
        draining.join();
        return all;
    }

    TUnblockHandle reader, writer;
};

TEST_P(UnblockHandleTest, APendingReadKeepsItsCount)
{
    TBuffer out(asBytes("kept"));
    EXPECT_EQ(reader.read(out, 3, 1), IoStatus::timedOut);
    EXPECT_EQ(asText(out), "kept");
    EXPECT_FALSE(reader.completeRead(out));

    ASSERT_EQ(writer.write(asBytes("abcdef"), shortWaitMs), IoStatus::done);
    EXPECT_EQ(reader.read(out, 100, platform::waitForever), IoStatus::done);
    EXPECT_EQ(asText(out), "abc");
    EXPECT_FALSE(reader.completeRead(out));

    // Bytes in front are kept, and a short buffer is padded up to them.
    EXPECT_EQ(reader.read(out, 2, platform::waitForever, 1), IoStatus::done);
    EXPECT_EQ(asText(out), "ade");
    TBuffer shorter;
    EXPECT_EQ(reader.read(shorter, 2, 1, 2), IoStatus::done);
    EXPECT_EQ(asText(shorter), std::string("\0\0f", 3));
}

TEST_P(UnblockHandleTest, CompletesAReadThatTimedOut)
{
    TBuffer out;
    EXPECT_EQ(reader.read(out, 8, 1), IoStatus::timedOut);
    ASSERT_EQ(writer.write(asBytes("late"), shortWaitMs), IoStatus::done);
    EXPECT_TRUE(support::waitUntil([&] { return reader.completeRead(out); }));
    EXPECT_EQ(asText(out), "late");

    writer.close();
    EXPECT_EQ(reader.read(out, 8, shortWaitMs), IoStatus::failed);
    EXPECT_EQ(asText(out), "late");
}

TEST_P(UnblockHandleTest, TheUnsentRestGoesOutBeforeNewData)
{
    const std::string data = support::noise(overfull);
    std::string caller = data;
    ASSERT_EQ(writer.write(asBytes(caller), shortWaitMs), IoStatus::timedOut);
    // The rest is a copy: the caller may reuse its bytes at once.
    caller.assign(caller.size(), 'x');

    // Room for some of the rest, so that the next write sends a part of it and times out again.
    std::string received;
    while (received.size() < 16384) {
        TBuffer part;
        ASSERT_EQ(reader.read(part, 65536, support::patienceMs), IoStatus::done);
        received += asText(part);
    }
    ASSERT_EQ(writer.write(asBytes("more"), shortWaitMs), IoStatus::timedOut);

    received += drainWhile([&] {
        EXPECT_EQ(writer.write(asBytes("end"), platform::waitForever), IoStatus::done);
        EXPECT_FALSE(writer.completeWrite());
    });
    EXPECT_EQ(received.size(), data.size() + 7);
    EXPECT_TRUE(received == data + "more" + "end");
}

TEST_P(UnblockHandleTest, CompletesAWriteThatTimedOutOrCancelsIt)
{
    const std::string data = support::noise(overfull);
    ASSERT_EQ(writer.write(asBytes(data), shortWaitMs), IoStatus::timedOut);
    EXPECT_FALSE(writer.completeWrite());
    writer.cancel();
    EXPECT_FALSE(writer.completeWrite());

    const std::string received = drainWhile(
        [&] { EXPECT_EQ(writer.write(asBytes("end"), platform::waitForever), IoStatus::done); });
    // Some of the data had been taken before the cancel, and nothing of it is repeated.
    ASSERT_GT(received.size(), 3u);
    EXPECT_LT(received.size(), data.size());
    EXPECT_TRUE(received.ends_with("end"));
    EXPECT_TRUE(data.starts_with(received.substr(0, received.size() - 3)));
}

INSTANTIATE_TEST_SUITE_P(EitherEndKept, UnblockHandleTest, support::eitherPipeEnd(),
                         support::pipeEndName);

TEST(UnblockHandle, AFileGoesOnAtItsCurrentPosition)
{
    const support::TempFolder folder;
    const std::string path = folder.write("file", "0123456789");
    platform::File file(platform::fromUtf8(path), {.read = true, .write = true});
    ASSERT_TRUE(file.seek(4));

    TUnblockHandle handle(file.native(), platform::Ownership::borrowed);
    TBuffer out;
    EXPECT_EQ(handle.read(out, 2, shortWaitMs), IoStatus::done);
    EXPECT_EQ(asText(out), "45");
    EXPECT_EQ(handle.write(asBytes("ab"), shortWaitMs), IoStatus::done);
    EXPECT_EQ(handle.read(out, 100, shortWaitMs), IoStatus::done);
    EXPECT_EQ(asText(out), "89");
    EXPECT_EQ(handle.read(out, 100, shortWaitMs), IoStatus::failed);
    handle.release();
    EXPECT_EQ(file.position(), 10u);
    file.close();
    EXPECT_EQ(support::readFile(path), "012345ab89");
}

TEST(UnblockHandle, WithoutAHandleEverythingFails)
{
    TUnblockHandle none;
    TBuffer out;
    EXPECT_EQ(none.read(out, 1, 0), IoStatus::failed);
    EXPECT_EQ(none.write(asBytes("x"), 0), IoStatus::failed);
    EXPECT_EQ(none.write({}, 0), IoStatus::failed);
    EXPECT_FALSE(none.setupComPort());
    EXPECT_FALSE(none.openComPort(0));
}

TEST(UnblockHandle, AFileIsNoSerialPortAndABorrowerLeavesItOpen)
{
    // No system has a device behind this number.
    constexpr int32_t absentPort = 250;
    const support::TempFolder folder;
    const std::string path = folder.write("file", "");
    platform::File file(platform::fromUtf8(path), {.read = true, .write = true});

    TUnblockHandle borrower(file.native(), platform::Ownership::borrowed);
    EXPECT_FALSE(borrower.setupComPort());
    borrower.close();
    EXPECT_FALSE(borrower.isOpen());
    borrower.attach({file.native(), platform::Ownership::borrowed});
    EXPECT_FALSE(borrower.openComPort(absentPort));
    EXPECT_FALSE(borrower.isOpen());

    EXPECT_TRUE(file.write(asBytes("open")));
    file.close();
    EXPECT_EQ(support::readFile(path), "open");
}

} // namespace

/*
 * Checks reads and writes with time limits on pipes, and on a handle that borrows an open file.
 * The pipe tests run once for each value of the parameter, which chooses the end of the pipe that
 * is kept. They tell three results apart: done, timed out and failed, where the end of the input
 * counts as failed. Several use a second thread, because one side has to wait while the other
 * acts.
 */
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "tests/support/files.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::IoStatus;
using support::asBytes;

// Long enough for bytes already written to arrive, and short enough for the tests that must run
// into the time-out.
constexpr uint32_t shortWaitMs = 50;

// More than any pipe buffers, so that a writer nobody reads from must give up.
constexpr size_t overfull = 1 << 20;

// Makes one read, which may bring fewer bytes than size. A time-out and a failure both give an
// empty string, so tests that must tell them apart call read themselves.
std::string readAtMost(platform::Handle& from, size_t size, uint32_t timeoutMs = shortWaitMs)
{
    std::string bytes(size, '\0');
    const auto result = from.read({reinterpret_cast<uint8_t*>(bytes.data()), size}, timeoutMs);
    bytes.resize(result.done() ? result.count : 0);
    return bytes;
}

// Reads until the end of the pipe, or until nothing comes for a while.
std::string drain(platform::Handle& from)
{
    std::string all;
    for (std::string part; !(part = readAtMost(from, 65536, 1000)).empty();)
        all += part;
    return all;
}

class HandleTest : public testing::TestWithParam<platform::PipeEnd> {
protected:
    platform::Pipe pipe = platform::createPipe(GetParam()).value();
};

TEST_P(HandleTest, ReadsWhatHasArrivedAndWaitsNoLongerThanAsked)
{
    // With no room there is nothing to wait for, so the read is done at once, even on an empty
    // pipe and with a limit of 0.
    EXPECT_EQ(pipe.readEnd.read({}, 0).status, IoStatus::done);
    std::array<uint8_t, 4> room{};
    EXPECT_EQ(pipe.readEnd.read(room, shortWaitMs).status, IoStatus::timedOut);

    ASSERT_TRUE(pipe.writeEnd.write(asBytes("abcdef"), shortWaitMs).done());
    EXPECT_EQ(readAtMost(pipe.readEnd, 4), "abcd");
    // A read returns what is there without waiting to fill its room: two bytes are left of the
    // six, and two come back.
    EXPECT_EQ(readAtMost(pipe.readEnd, 4), "ef");
    EXPECT_EQ(pipe.readEnd.read(room, shortWaitMs).status, IoStatus::timedOut);

    // What comes after a time-out is not lost.
    std::thread late([&] {
        // The delay gives the read below time to start waiting on an empty pipe.
        std::this_thread::sleep_for(std::chrono::milliseconds(shortWaitMs));
        pipe.writeEnd.write(asBytes("g"), platform::waitForever);
    });
    EXPECT_EQ(readAtMost(pipe.readEnd, 4, platform::waitForever), "g");
    late.join();
}

TEST_P(HandleTest, TheEndOfTheInputIsAFailure)
{
    ASSERT_TRUE(pipe.writeEnd.write(asBytes("last"), shortWaitMs).done());
    pipe.writeEnd.close();
    // Bytes written before the close still arrive; only the read after them fails.
    EXPECT_EQ(readAtMost(pipe.readEnd, 8), "last");
    std::array<uint8_t, 4> room{};
    EXPECT_EQ(pipe.readEnd.read(room, shortWaitMs).status, IoStatus::failed);
}

TEST_P(HandleTest, AWrongDirectionOrAVanishedReaderFails)
{
    std::array<uint8_t, 4> room{};
    EXPECT_EQ(pipe.writeEnd.read(room, shortWaitMs).status, IoStatus::failed);
    EXPECT_EQ(pipe.readEnd.write(asBytes("x"), shortWaitMs).status, IoStatus::failed);

    // No signal ends the test here.
    pipe.readEnd.close();
    EXPECT_EQ(pipe.writeEnd.write(asBytes("x"), shortWaitMs).status, IoStatus::failed);
    // A handle that holds nothing fails at once and does not report a time-out.
    EXPECT_EQ(platform::Handle().write(asBytes("x"), 0).status, IoStatus::failed);
}

TEST_P(HandleTest, AWriteThatTimesOutHasTakenOnlyWhatItCounts)
{
    const std::string data = support::noise(overfull);
    // Nobody reads yet, so the pipe fills up and the write gives up part of the way through the
    // 1048576 bytes. The count must then be above 0 and below that size.
    const auto result = pipe.writeEnd.write(asBytes(data), shortWaitMs);
    ASSERT_EQ(result.status, IoStatus::timedOut);
    ASSERT_GT(result.count, 0u);
    ASSERT_LT(result.count, data.size());

    // The reader has to run beside the empty write below, which waits without a limit for the pipe
    // to take the rest. The string may be looked at only after the join.
    std::string received;
    std::thread reader([&] { received = drain(pipe.readEnd); });
    // The bytes that were taken may still be on their way; an empty write sees them out.
    EXPECT_TRUE(pipe.writeEnd.write({}, platform::waitForever).done());
    // Closing this end lets drain stop at the end of the input, without waiting out its second of
    // silence.
    pipe.writeEnd.close();
    reader.join();
    EXPECT_EQ(received, data.substr(0, result.count));
}

TEST_P(HandleTest, CancelledTransfersLeaveTheHandleUsable)
{
    std::array<uint8_t, 4> room{};
    // The read gives up after 1 ms. Neither it nor the cancel may swallow the bytes that are
    // written afterwards.
    EXPECT_EQ(pipe.readEnd.read(room, 1).status, IoStatus::timedOut);
    pipe.readEnd.cancel();
    ASSERT_TRUE(pipe.writeEnd.write(asBytes("after"), shortWaitMs).done());
    EXPECT_EQ(readAtMost(pipe.readEnd, 8, platform::waitForever), "after");
}

INSTANTIATE_TEST_SUITE_P(EitherEndKept, HandleTest, support::eitherPipeEnd(), support::pipeEndName);

TEST(Handle, AFileGoesOnAtItsCurrentPosition)
{
    const support::TempFolder folder;
    const std::string path = folder.write("file", "0123456789");
    platform::File file(platform::fromUtf8(path), {.read = true, .write = true});
    ASSERT_TRUE(file.seek(4));

    // A handle that borrows the file's must neither start at 0 nor close it.
    {
        platform::Handle borrowed(file.native(), platform::Ownership::borrowed);
        EXPECT_EQ(readAtMost(borrowed, 2), "45");
        EXPECT_TRUE(borrowed.write(asBytes("ab"), shortWaitMs).done());
    }
    // The handle and the file share one position: 4, then 6 after reading "45", then 8 after
    // writing "ab". The mark replaces the 8, and the 9 stays.
    EXPECT_EQ(file.position(), 8u);
    EXPECT_TRUE(file.write(asBytes("!")));
    file.close();
    EXPECT_EQ(support::readFile(path), "012345ab!9");
}

TEST(Handle, NoneIsClosedAndAllBitsSetIsNone)
{
    EXPECT_FALSE(platform::Handle().isOpen());
    // Opening calls on Windows and POSIX systems report failure with this value, so it must not
    // count as open, even when owned.
    EXPECT_FALSE(platform::Handle(~platform::noHandle, platform::Ownership::owned).isOpen());
    // The standard input is a handle like any other, even where its number is 0.
    EXPECT_TRUE(
        platform::Handle(platform::standardInput(), platform::Ownership::borrowed).isOpen());
}

} // namespace

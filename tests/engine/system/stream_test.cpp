/*
 * Calls the script methods of TSysStream from C++ on the two ends of a system pipe. The fixture
 * gives each end to a Stream of its own, call() invokes a method by its name, and textOf() makes
 * bytes, undef and false distinguishable in one comparison. Where one side may block, the other
 * works on a second thread, which is joined before its results are compared.
 */
#include "engine/system/io/stream.h"
#include "platform/encoding.h"
#include "platform/handle.h"
#include "tests/support/files.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Korvane {
namespace {

using namespace std::chrono_literals;

// A scope call takes a single value, so several arguments travel as an array: {100, 50} is a size
// of 100 and a limit of 50 ms, while a lone 100 is passed bare.
TValue arguments(std::initializer_list<TValue> values)
{
    TArray list;
    for (const TValue& value : values)
        list.append(value);
    return list;
}

TValue bytesOf(std::string_view text)
{
    return TBuffer(text.data(), text.size());
}

// The bytes of a buffer, and of anything else its type and text, such as "(bool:true)".
std::string textOf(const TValue& value)
{
    if (value.isBuffer())
        return support::asText({value.asBuffer().data(), value.asBuffer().size()});
    const char* truth = value.isBool() ? (value.toBool() ? ":true" : ":false") : "";
    return "(" + platform::toUtf8(value.typeName()) + truth + ")";
}

// Two Streams on the two ends of a pipe, used as a script would use them.
class PipeStreams : public testing::Test {
protected:
    void SetUp() override
    {
        std::optional<platform::Pipe> pipe = platform::createPipe(platform::PipeEnd::read);
        // A fatal failure here leaves SetUp before the empty optional is used, and GoogleTest then
        // skips the test's body.
        ASSERT_TRUE(pipe);
        reader->attach(std::move(pipe->readEnd));
        writer->attach(std::move(pipe->writeEnd));
    }

    static TValue call(TSysStream& stream, const char16_t* method, const TValue& with = {})
    {
        TValue result;
        // Checks only that the method raised no error. A failed read or write is no such error: it
        // comes back as false.
        EXPECT_EQ(stream.scope().call(method, with, result).code, Error::ok);
        return result;
    }

    TUnknownPointerT<TSysStream> reader = makeUnknown<TSysStream>();
    TUnknownPointerT<TSysStream> writer = makeUnknown<TSysStream>();
};

TEST_F(PipeStreams, ReadsWhatHasArrivedAndWaitsNoLongerThanAsked)
{
    EXPECT_EQ(textOf(call(*writer, u"write", bytesOf("0123456789"))), "(bool:true)");
    EXPECT_EQ(textOf(call(*reader, u"read", 100)), "0123456789");

    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(call(*reader, u"read", arguments({100, 50})).isUndef());
    // The bound lies 10 ms under the limit, so a wait that ends slightly early still passes.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 40ms);

    call(*writer, u"write", bytesOf("late"));
    EXPECT_EQ(textOf(call(*reader, u"read", arguments({100, 50}))), "late");
    // An undefined size next to a time limit is a size of 0.
    EXPECT_EQ(textOf(call(*reader, u"read", arguments({{}, 500}))), "");
}

TEST_F(PipeStreams, ReadsAPipeWholeUntilItsWriterCloses)
{
    const std::string sent = support::noise(100'000);
    std::thread peer([&] {
        call(*writer, u"write", bytesOf(sent.substr(0, 1000)));
        std::this_thread::sleep_for(50ms);
        call(*writer, u"write", bytesOf(sent.substr(1000)));
        call(*writer, u"close");
    });
    // Without a size, read goes on until the writer closes, so the 50 ms pause after the first
    // 1000 bytes must not end it. A read after that answers false, not undef.
    const TValue whole = call(*reader, u"read");
    peer.join();
    EXPECT_EQ(textOf(whole), sent);
    EXPECT_EQ(textOf(call(*reader, u"read", 1)), "(bool:false)");
}

TEST_F(PipeStreams, WritesInPartsAndTellsATimeOutFromAFailure)
{
    // At 1,048,576 bytes this is more than a pipe usually holds, so the write can finish only
    // while the peer reads.
    const std::string sent = support::noise(1 << 20);
    std::string received;
    std::thread peer([&] {
        while (received.size() < sent.size())
            received += textOf(call(*reader, u"read", 65536));
    });
    EXPECT_EQ(textOf(call(*writer, u"write", arguments({bytesOf(sent), 5000}))), "(bool:true)");
    peer.join();
    EXPECT_EQ(received, sent);

    // Nobody reads, so the pipe fills up.
    EXPECT_TRUE(call(*writer, u"write", arguments({bytesOf(sent), 100})).isUndef());
    // With the read end gone a write can no longer succeed, so the answer changes from undef to
    // false.
    reader->close();
    EXPECT_EQ(textOf(call(*writer, u"write", arguments({bytesOf("x"), 100}))), "(bool:false)");
    EXPECT_EQ(textOf(call(*writer, u"write", TBuffer())), "(bool:false)");
}

// A copy reads with a time limit while the original waits without one: the limit holds, for the
// wait for its turn too.
TEST_F(PipeStreams, KeepsATimeLimitBesideAReadThatWaitsWithout)
{
    const TUnknownPointerT<TUnknown> copy = reader->clone();
    auto& twin = static_cast<TSysStream&>(*copy);
    std::atomic<bool> waiting = false;
    std::thread endless([&] {
        waiting = true;
        call(*reader, u"read", 100);
    });
    ASSERT_TRUE(support::waitUntil([&] { return waiting.load(); }));
    // The flag is set just before the read, so this pause lets the thread get into it.
    std::this_thread::sleep_for(20ms);

    std::atomic<bool> answered = false;
    // Ends both reads if the limited one has not kept its limit.
    std::thread rescuer([&] {
        // Keeps writing after 5 s, since either of the two reads may take a byte.
        for (const auto end = std::chrono::steady_clock::now() + 5s; !answered;
             std::this_thread::sleep_for(10ms)) {
            if (std::chrono::steady_clock::now() > end)
                call(*writer, u"write", bytesOf("x"));
        }
    });
    const auto before = std::chrono::steady_clock::now();
    const TValue limited = call(twin, u"read", arguments({100, 200}));
    const auto took = std::chrono::steady_clock::now() - before;
    answered = true;
    rescuer.join();
    EXPECT_TRUE(limited.isUndef()) << textOf(limited);
    EXPECT_LT(took, 5s);

    call(*writer, u"write", bytesOf("end"));
    // The thread uses the fixture's reader, so it must end before the test does.
    endless.join();
}

TEST_F(PipeStreams, SharesTheHandleWithItsCopies)
{
    const TUnknownPointerT<TUnknown> copy = writer->clone();
    auto& twin = static_cast<TSysStream&>(*copy);
    writer->close();
    // Flushing a closed Stream must raise no error, which call() checks.
    call(*writer, u"flush");
    EXPECT_EQ(textOf(call(*writer, u"write", bytesOf("x"))), "(bool:false)");
    EXPECT_EQ(textOf(call(twin, u"write", bytesOf("twin"))), "(bool:true)");
    EXPECT_EQ(textOf(call(*reader, u"read", 100)), "twin");
}

} // namespace
} // namespace Korvane

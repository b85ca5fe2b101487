/*
 * Runs modem_peer as a real child process, with the fixture itself as the receiver that collects
 * what the process says. Output arrives through polls, so the tests poll until the state or the
 * text they expect shows up.
 */
#include "plugins/dialbox/outputs/message_process.h"

#include "engine/core/encoding.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace dialbox {
namespace {

struct MessageProcess : testing::Test, IStreamSend {
    void send(IStreamRecv&, std::span<const uint8_t> bytes) override { heard += asText(bytes); }

    CMessageProcess peer(const std::u16string& task)
    {
        return {*this, u"\"" KORVANE_BINARY_DIR "/modem_peer\" " + task, u""};
    }

    std::string heard;
};

TEST_F(MessageProcess, EndsWithTheProgramButNotBeforeItsLastWords)
{
    CMessageProcess stream = peer(u"arguments last");
    EXPECT_TRUE(support::waitUntil([&] { return stream.poll() == StreamState::ended; }));
    EXPECT_EQ(heard, "[last]!");

    // A program that cannot be started shows as a stream that has ended at its first poll.
    EXPECT_EQ(CMessageProcess(*this, u"no-such-program", u"").poll(), StreamState::ended);
}

TEST_F(MessageProcess, GivesUpOnWhatTheProgramDoesNotRead)
{
    CMessageProcess stream = peer(u"stubborn");
    ASSERT_TRUE(support::waitUntil([&] {
        stream.poll();
        return heard == "here!";
    }));

    // Were the rest of this kept, each of the polls would wait for it anew.
    stream.queue(std::vector<uint8_t>(1 << 20));
    // Just the polls that find the stream open are counted, so an ended one cannot reach 200.
    int polls = 0;
    EXPECT_TRUE(
        support::waitUntil([&] { return stream.poll() == StreamState::open && ++polls == 200; }));
}

} // namespace
} // namespace dialbox

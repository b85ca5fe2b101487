/*
 * Pumps a modem hub by hand, with a stream double on one side and a device double on the other.
 * Text put into a stream's input reaches the hub at a poll, and the hub hands it on to the devices
 * in portions. The tests choose the cycle counts, so they decide which steps fall due.
 */
#include "plugins/dialbox/serial/modem.h"
#include "tests/plugins/dialbox/test_doubles.h"

#include <gtest/gtest.h>

namespace dialbox {
namespace {

struct Device : IModemRecv {
    void clock(uint32_t cycles) override { clocks.push_back(cycles); }

    size_t receive(std::span<const uint8_t> bytes) override
    {
        // The returned size tells the hub how much was taken, here at most 511 bytes of an offer.
        return portions.emplace_back(asText(bytes).substr(0, 511)).size();
    }

    std::vector<uint32_t> clocks;
    Texts portions;
};

struct Stream : IStreamRecv {
    explicit Stream(IStreamSend& receiver) : receiver(receiver) {}

    StreamState poll() override
    {
        ++polls;
        // The exchange empties input first, so a text is sent once. The bytes live only until send
        // returns.
        if (!input.empty())
            receiver.send(*this, asBytes(std::exchange(input, {})));
        return state;
    }

    void queue(std::span<const uint8_t> bytes) override { output += asText(bytes); }

    IStreamSend& receiver;
    StreamState state = StreamState::open;
    std::string input, output;
    int polls = 0;
};

struct Hub : testing::Test {
    Hub() { hub.addDevice(device); }

    Stream& addStream()
    {
        auto stream = std::make_unique<Stream>(hub);
        // The reference is taken before the move and stays good while the hub owns the stream.
        Stream& added = *stream;
        hub.addStream(std::move(stream));
        return added;
    }

    Device device;
    CModem hub;
};

TEST_F(Hub, DoesEachStepAtMostOnceACall)
{
    Stream& stream = addStream();
    stream.input = std::string(600, 'x');
    hub.pump(60);
    hub.pump(45000);
    EXPECT_EQ(stream.polls, 1);
    EXPECT_EQ(device.portions, Texts{});

    // This brings the total to 50000 cycles. However many cycles the next call brings, it adds one
    // poll and one portion, so 600 bytes arrive as 511 and 89.
    hub.pump(4940);
    hub.pump(UINT32_MAX);
    EXPECT_EQ(stream.polls, 3);
    EXPECT_EQ(device.portions, (Texts{std::string(511, 'x'), std::string(89, 'x')}));
    EXPECT_EQ(device.clocks, (std::vector<uint32_t>{45000, 4940, UINT32_MAX}));
}

TEST_F(Hub, TellsEveryStreamButHearsOnlyTheFirstToSpeak)
{
    Stream& late = addStream();
    Stream& early = addStream();
    Device other;
    hub.addDevice(other);
    hub.send(asBytes("all"));
    EXPECT_EQ(late.output + early.output, "allall");

    early.input = "first";
    hub.pump(50000);
    late.input = "unheard";
    // Early ends in the same pump that offers late's text, yet that text is still lost; late is
    // heard from the next pump on.
    early.state = StreamState::ended;
    hub.pump(50000);
    late.input = "second";
    hub.pump(50000);
    EXPECT_EQ(device.portions, (Texts{"first", "second"}));
    EXPECT_EQ(other.portions, device.portions);
}

TEST_F(Hub, DropsAnExcessiveBacklog)
{
    Stream& stream = addStream();
    stream.input = std::string(1024001, 'x');
    hub.pump(50000);
    // One byte less than before is kept, while the longer input vanished whole.
    stream.input = std::string(1024000, 'y');
    hub.pump(50000);
    EXPECT_EQ(device.portions, Texts{std::string(511, 'y')});
}

} // namespace
} // namespace dialbox

#include "plugins/dialbox/serial/user_port.h"
#include "plugins/interface/korvane_plugin.h"
#include "tests/plugins/dialbox/test_doubles.h"

#include <gtest/gtest.h>

namespace dialbox {
namespace {

// Levels are written in the order in which they are on the wire. Blanks are for the reader.
struct UserPort : testing::Test {
    // Holds each level for the time of a bit, and answers the levels that came the other way.
    std::string exchange(std::string_view levels, uint32_t lines = emxUserPortRts)
    {
        std::string seen;
        for (const char level : levels) {
            if (level != ' ')
                line.setUserPort(lines | (level == '1' ? emxUserPortTransmit : 0),
                                 state.cyclesPerBit);
            seen += level == ' ' ? ' ' : line.getUserPort() & emxUserPortReceive ? '1' : '0';
        }
        return seen;
    }

    tUserPortState state;
    RecordingHub hub;
    C232 line{state, hub};
};

TEST_F(UserPort, FramesBothWays)
{
    const struct {
        uint8_t control, command;
        std::string byte, frame;
    } formats[] = {
        {0x08, 0x00, "A", "0 10000010 1"},   {0x88, 0x00, "\xC1", "0 10000011 11"},
        {0x68, 0x00, "\x15", "0 10101 1"},   {0x28, 0x20, "C", "0 1100001 1 1"},
        {0x28, 0x60, "A", "0 1000001 1 1"},  {0x08, 0xA0, "A", "0 10000010 1 1"},
        {0xA8, 0xE0, "A", "0 1000001 0 11"},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.frame);
        state = {};
        hub.lines.clear();
        state.applyKernalBytes(format.control, format.command);

        // One bit's time passes before the frame is taken up, and its pause delays it by another.
        line.receive(asBytes(format.byte));
        EXPECT_EQ(exchange("11 " + format.frame), "11 " + format.frame);
        EXPECT_EQ(hub.lines, Texts{format.byte});
    }
}

TEST_F(UserPort, PassesOnOnlySoundFrames)
{
    const struct {
        uint8_t command;
        std::string levels;
        Texts expected;
    } cases[] = {
        {0x00, "0 11111111 0 11111111 1", {"\xFF"}}, // The false stop bit starts the real frame.
        {0x20, "0 10000010 0 1  0 10000010 1 1", {"A", "A"}},
        {0xA0, "0 11111111 0 1", {}},
        {0xE0, "0 11111111 1 1", {}},
        {0x01, "0 10000010 1", {}},
    };
    for (const auto& [command, levels, expected] : cases) {
        state = {};
        hub.lines.clear();
        state.applyKernalBytes(0x08, command);
        exchange(levels);
        EXPECT_EQ(hub.lines, expected) << levels;
    }
}

TEST_F(UserPort, SendsLinesOrFullBuffers)
{
    state.eolByte = '\r';
    for (int count = 0; count < 513; ++count)
        exchange("0 10000010 1");
    exchange("0 10110000 1");
    EXPECT_EQ(hub.lines, (Texts{std::string(511, 'A'), "AA\r"}));
}

TEST_F(UserPort, WaitsForRtsAndThenAnswersForGood)
{
    constexpr uint32_t idle = emxUserPortReceive | emxUserPortReceiveEdge;
    line.receive(asBytes("x"));
    EXPECT_EQ(exchange("0 10000010 1", 0), "1 11111111 1");
    EXPECT_EQ(hub.lines, Texts{});

    line.setUserPort(emxUserPortRts | emxUserPortDtr, 0);
    EXPECT_EQ(line.getUserPort(), idle);
    line.setUserPort(0, 0);
    EXPECT_EQ(line.getUserPort(), idle | emxUserPortCts | emxUserPortDsr);
    EXPECT_EQ(exchange("11 0 10000010 1", 0), "11 0 00011110 1");
    EXPECT_EQ(hub.lines, Texts{"A"});
}

TEST_F(UserPort, TakesItsSpeedFromTheControlByte)
{
    const int32_t cyclesPerBit[] = {0,   19704, 13136, 8956, 7298, 6568, 3284, 1642,
                                    821, 547,   410,   410,  410,  410,  410,  410};
    for (uint8_t control = 0; control < std::size(cyclesPerBit); ++control) {
        state.applyKernalBytes(control, 0);
        EXPECT_EQ(state.cyclesPerBit, cyclesPerBit[control]) << int(control);
    }
}

} // namespace
} // namespace dialbox

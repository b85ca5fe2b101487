/*
 * The emulated serial chip is driven by register writes and by cycles, and checked through its
 * registers, the interrupt line and the lines that reach a recording hub. Time passes only when a
 * test calls clock, so a test decides exactly when a byte has moved. The fixture builds the chip
 * from a state, a wiring, a host record and the hub, and tests change the first two directly to
 * configure it.
 */
#include "plugins/dialbox/serial/acia.h"
#include "tests/plugins/dialbox/test_doubles.h"

#include <gtest/gtest.h>

namespace dialbox {
namespace {

enum : unsigned { data, status, command, control, extendedSpeed = 7 };

// Global because the host's function pointer takes no lambda with captures. The fixture empties it
// for each test.
Texts interrupts;

struct Acia : testing::Test {
    Acia()
    {
        interrupts.clear();
        host.setInterruptLine = [](int line, int active) {
            interrupts.push_back((active ? "raise " : "release ") + std::to_string(line));
        };
    }

    void tick() { acia.clock(state.cyclesPerByte); }

    void transmit(std::string_view text)
    {
        // A byte needs its full time before the next is written, hence the tick after each.
        for (const uint8_t byte : text) {
            acia.writeRegister(data, byte);
            tick();
        }
    }

    tPluginHost host{};
    tAciaState state;
    tAciaWiring wiring;
    RecordingHub hub;
    // Declared last, as it is built from references to the members above.
    CAcia acia{state, wiring, host, hub};
};

TEST_F(Acia, PowersOn)
{
    const uint8_t expected[] = {0, 0x10, 0x09, 0x1C, 0xFF, 0xFF, 0xFF, 0xF8};
    for (unsigned number = 0; number < CAcia::registerCount; ++number)
        EXPECT_EQ(acia.readRegister(number), expected[number]) << number;
}

TEST_F(Acia, MovesAByteInTheTimeOfItsSpeed)
{
    // The low four bits of the control register select a speed; when they are 0, the extended
    // register decides. Its bit 2 reads as 1 while it is in charge, and a write at other times is
    // ignored. So the 1 written under 0x1C reads back as 0xF8, while 3 under 0x10 reads back as
    // 0xFF and gives 340 cycles.
    const struct {
        uint8_t control, extended, readBack;
        uint32_t cycles;
    } speeds[] = {{0x1C, 1, 0xF8, 1040}, {0x11, 1, 0xF8, 133330}, {0x1F, 1, 0xF8, 260},
                  {0x10, 0, 0xFC, 40},   {0x10, 0xFD, 0xFD, 80},  {0x10, 3, 0xFF, 340}};
    for (const auto& speed : speeds) {
        SCOPED_TRACE(speed.cycles);
        acia.writeRegister(control, speed.control);
        acia.writeRegister(extendedSpeed, speed.extended);
        EXPECT_EQ(acia.readRegister(extendedSpeed), speed.readBack);

        acia.writeRegister(data, 'x');
        // One cycle short of the byte's time the transmitter still has to be busy.
        acia.clock(speed.cycles - 1);
        EXPECT_FALSE(acia.readRegister(status) & 0x10);
        acia.clock(1);
        EXPECT_TRUE(acia.readRegister(status) & 0x10);
    }
}

// Ten bits of a microsecond each per byte, the microseconds of a bit rounded down.
TEST_F(Acia, TakesEverySpeedFromItsTables)
{
    // At 9600 bits per second a bit lasts 104.17 microseconds, which is cut to 104 and makes 1040
    // for the byte.
    const int32_t byControl[] = {40,   133330, 90900, 74070, 66660, 33330, 16660, 8330,
                                 4160, 2770,   2080,  1380,  1040,  690,   520,   260};
    for (uint8_t speed = 0; speed < std::size(byControl); ++speed) {
        acia.writeRegister(control, 0x10 | speed);
        EXPECT_EQ(state.cyclesPerByte, byControl[speed]) << int(speed);
    }
    const int32_t byExtendedSpeed[] = {40, 80, 170, 340};
    for (uint8_t speed = 0; speed < std::size(byExtendedSpeed); ++speed) {
        acia.writeRegister(control, 0x10);
        acia.writeRegister(extendedSpeed, 0xFC | speed);
        EXPECT_EQ(state.cyclesPerByte, byExtendedSpeed[speed]) << int(speed);
    }

    // Only while the control register leaves the speed to it.
    acia.writeRegister(control, 0x1F);
    // The write is ignored, so the two low bits still hold the 3 from the loop: 0xF8 + 3 is 0xFB.
    acia.writeRegister(extendedSpeed, 0);
    EXPECT_EQ(state.cyclesPerByte, 260);
    EXPECT_EQ(acia.readRegister(extendedSpeed), 0xFB);
}

TEST_F(Acia, InterruptsOnceUntilTheStatusIsRead)
{
    // Nothing is read between the two bytes, so the second replaces the first in the data register
    // and raises no further interrupt. Reading the status clears 0x80 and releases the line;
    // reading the data clears 0x08.
    acia.receive(asBytes("ab"));
    tick();
    tick();
    EXPECT_EQ(interrupts, Texts{"raise 1"});
    EXPECT_EQ(acia.readRegister(status), 0x98);
    EXPECT_EQ(acia.readRegister(status), 0x18);
    EXPECT_EQ(acia.readRegister(data), 'b');
    EXPECT_EQ(acia.readRegister(status), 0x10);
    EXPECT_EQ(interrupts, (Texts{"raise 1", "release 1"}));

    interrupts.clear();
    acia.writeRegister(command, 0x0B);
    transmit("x");
    EXPECT_EQ(interrupts, Texts{});
}

TEST_F(Acia, ResetEmptiesTheBuffersAndReleasesTheLine)
{
    wiring.aciaInterrupt = emxLineIrq;
    acia.receive(asBytes("unread"));
    transmit("unsent");
    // A write to the status register resets the chip, whatever the value.
    acia.writeRegister(status, 0);
    EXPECT_EQ(interrupts, (Texts{"raise 0", "release 0"}));

    transmit("\n");
    // Had the reset kept the bytes waiting to be sent, the line would read "unsent" before its
    // end.
    EXPECT_EQ(hub.lines, Texts{"\n"});
    EXPECT_EQ(acia.readRegister(data), 0);
}

TEST_F(Acia, SendsLinesFullBuffersOrSingleBytes)
{
    const std::string full(512, 'x');
    // Bytes are collected up to the end-of-line byte or until 512 are waiting, so the y begins a
    // new line. With 0 as the end-of-line byte they go out singly.
    state.eolByte = '\r';
    transmit("AT\r" + full + "y\r");
    state.eolByte = 0;
    transmit("ab");
    EXPECT_EQ(hub.lines, (Texts{"AT\r", full, "y\r", "a", "b"}));
}

TEST_F(Acia, TakesMoreOnlyWhenEnoughHasBeenRead)
{
    const std::string offer(600, 'x');
    // Of the 600 bytes offered, 511 fit. More are accepted once 128 places are free: 127 ticks are
    // not enough, and after one more exactly 128 are taken.
    EXPECT_EQ(acia.receive(asBytes(offer)), 511u);
    for (int count = 0; count < 127; ++count)
        tick();
    EXPECT_EQ(acia.receive(asBytes(offer)), 0u);
    tick();
    EXPECT_EQ(acia.receive(asBytes(offer)), 128u);
}

TEST_F(Acia, KeepsRunningUnderHugeCycleCounts)
{
    acia.receive(asBytes("abcd"));
    for (const char expected : {'a', 'b', 'c', 'd'}) {
        // However many cycles pass, one call delivers one byte. Two of these steps add up to
        // 0xC0000000, beyond a signed 32-bit count, so cycles left over must not simply be summed.
        acia.clock(expected == 'd' ? UINT32_MAX : 0x60000000);
        EXPECT_EQ(acia.readRegister(data), expected);
    }
}

} // namespace
} // namespace dialbox

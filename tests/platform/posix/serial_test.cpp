/*
 * Opens a serial port by its number, with a pseudo-terminal standing in for the device, and checks
 * raw transfer, exclusive opening and the settings that are taken or refused. A test makes the
 * terminal under the shared number first, then opens that number. Bytes pass between the port and
 * the terminal's far end, while settings go through the port's native handle.
 */
#include "platform/serial.h"
#include "tests/support/files.h"
#include "tests/support/posix/pseudo_terminal.h"

#include <gtest/gtest.h>

namespace {

using platform::LineControl;
using platform::Parity;
using platform::SerialSettings;
using platform::StopBits;

constexpr int32_t portNumber = 7;

TEST(SerialPort, OpensThePortThatStandsInForTheNumberOnce)
{
    EXPECT_FALSE(platform::openSerialPort(0).isOpen());
    const support::PseudoTerminal terminal(portNumber);
    platform::Handle port = platform::openSerialPort(portNumber);
    ASSERT_TRUE(port.isOpen());
    // The first handle still holds the port, so a second open fails. Once that handle is closed
    // below, the same number opens again.
    EXPECT_FALSE(platform::openSerialPort(portNumber).isOpen());

    // Raw: no echo, no line editing, and CR LF passes unchanged.
    ASSERT_TRUE(terminal.farEnd.isOpen());
    platform::Handle& farEnd = const_cast<platform::Handle&>(terminal.farEnd);
    ASSERT_TRUE(farEnd.write(support::asBytes("at\r\n"), 1000).done());
    std::array<uint8_t, 16> room{};
    const auto result = port.read(room, 10'000);
    ASSERT_TRUE(result.done());
    EXPECT_EQ(support::asText(std::span(room).first(result.count)), "at\r\n");
    // An echo would come back to the far end, so silence there shows that echo is off.
    EXPECT_EQ(farEnd.read(room, 50).status, platform::IoStatus::timedOut);

    port.close();
    EXPECT_TRUE(platform::openSerialPort(portNumber).isOpen());
}

TEST(SerialPort, AppliesWhatTheDeviceCanDoAndRefusesTheRest)
{
    const support::PseudoTerminal terminal(portNumber);
    platform::Handle port = platform::openSerialPort(portNumber);
    ASSERT_TRUE(port.isOpen());

    const SerialSettings fast{.baudRate = 115200, .stopBits = StopBits::two};
    const SerialSettings defaults;
    // The order matters: `fast` goes last because the refusals below expect to find it still in
    // effect.
    for (const SerialSettings& settings : {defaults, fast}) {
        EXPECT_TRUE(platform::setSerialSettings(port.native(), settings));
        EXPECT_EQ(platform::serialSettings(port.native()), settings);
    }

    const SerialSettings refused[] = {
        {.baudRate = 12345},
        {.byteSize = 9},
        {.byteSize = 4},
        {.parity = Parity{7}},
        {.stopBits = StopBits::oneAndAHalf},
        {.dtrControl = LineControl::handshake},
        {.rtsControl = LineControl::toggle},
        // A pseudo-terminal keeps no parity and has no modem lines.
        {.parity = Parity::even},
        {.dtrControl = LineControl::enabled},
    };
    // A refusal must leave nothing behind, not even those fields of the record that were
    // acceptable.
    for (const SerialSettings& settings : refused) {
        EXPECT_FALSE(platform::setSerialSettings(port.native(), settings));
        EXPECT_EQ(platform::serialSettings(port.native()), fast);
    }
    EXPECT_TRUE(platform::clearSerialQueues(port.native()));
    EXPECT_FALSE(platform::serialSettings(platform::noHandle));
}

} // namespace

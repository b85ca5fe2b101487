#include "engine/core/io/unblock_handle.h"
#include "platform/serial.h"
#include "tests/support/posix/pseudo_terminal.h"

#include <gtest/gtest.h>

namespace {

TEST(ComPort, OpensAndSetsUpTheStandIn)
{
    constexpr int32_t number = 9;
    TUnblockHandle port;
    EXPECT_FALSE(port.openComPort(number));

    const support::PseudoTerminal terminal(number);
    ASSERT_TRUE(port.openComPort(number));
    platform::SerialSettings odd{.baudRate = 300, .stopBits = platform::StopBits::two};
    ASSERT_TRUE(platform::setSerialSettings(port.native(), odd));

    EXPECT_TRUE(port.setupComPort());
    EXPECT_EQ(platform::serialSettings(port.native()), platform::SerialSettings());
    // Only the owner has the port.
    EXPECT_FALSE(TUnblockHandle().openComPort(number));
    port.close();
    EXPECT_TRUE(TUnblockHandle().openComPort(number));
}

} // namespace

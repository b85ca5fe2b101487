#include "tests/platform/loopback_sockets.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

using platform::AddressFamily;
using platform::IoStatus;
using platform::Socket;

// Windows reports bounces unasked, but Wine does not pass them on, so this runs natively only.
TEST(Socket, ABouncedDatagramNamesItsPeer)
{
    for (const AddressFamily family : {AddressFamily::ipv4, AddressFamily::ipv6}) {
        platform::Endpoint ownAddress, goneAddress, sender;
        Socket socket = support::datagramSocket(family, ownAddress);
        ASSERT_TRUE(socket.reportUnreachablePeers());
        support::datagramSocket(family, goneAddress);

        EXPECT_EQ(socket.sendTo(support::asBytes("anyone?"), goneAddress), IoStatus::done);
        EXPECT_EQ(socket.wait(Socket::readable, 10'000'000), Socket::readable);
        std::array<uint8_t, 16> room{};
        EXPECT_EQ(socket.receiveFrom(room, sender).status, IoStatus::failed);
        EXPECT_EQ(sender, goneAddress);

        // The report is used up, and the socket still works.
        EXPECT_EQ(socket.sendTo(support::asBytes("me"), ownAddress), IoStatus::done);
        const auto result = socket.receiveFrom(room, sender);
        EXPECT_TRUE(result.done());
        EXPECT_EQ(result.count, 2u);
        EXPECT_EQ(sender, ownAddress);
    }
}

} // namespace

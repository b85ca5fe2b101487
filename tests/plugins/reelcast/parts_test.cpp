#include "plugins/reelcast/encoder/enc_queue.h"
#include "plugins/reelcast/encoder/planes.h"
#include "tests/support/files.h"

#include <future>
#include <gtest/gtest.h>

using namespace reelcast;
using namespace std::chrono_literals;
using support::asBytes;
using support::asText;

namespace {

TEST(EncQueue, DropsTheOldestEntryAndLeavesAPoppedOneAlone)
{
    CEncQueue queue(4);
    CEncQueue::tEntry first;
    EXPECT_FALSE(queue.pop(first));
    queue.push(asBytes("first"), 5, 1);
    ASSERT_TRUE(queue.pop(first));

    for (const char* text : {"1", "22", "333"})
        EXPECT_TRUE(queue.push(asBytes(text)));
    EXPECT_FALSE(queue.push(asBytes("4")));
    EXPECT_FALSE(queue.push(asBytes("5")));

    std::string rest;
    for (CEncQueue::tEntry entry; queue.pop(entry);)
        rest += asText(entry.data);
    EXPECT_EQ(rest, "33345");
    EXPECT_EQ(asText(first.data), "first");
    EXPECT_EQ(first.width, 5u);
}

TEST(EncQueue, APushEndsTheWait)
{
    CEncQueue queue(4);
    CEncQueue::tEntry entry;
    auto popped = std::async(std::launch::async, [&] { return queue.pop(entry, 2min); });
    EXPECT_EQ(popped.wait_for(20ms), std::future_status::timeout);
    queue.push(asBytes("x"));
    EXPECT_EQ(popped.wait_for(1min), std::future_status::ready);
    EXPECT_TRUE(popped.get());
}

TEST(Planes, ConvertsAlikeOnEveryBuildAndStartsBlack)
{
    const uint32_t pixels[] = {0x0000FF, 0xFF000000, 0xFFFFFF, 0xFF0000};
    CPlanes planes(tFrameLayout::around(16, 16));
    planes.draw(*plugin::rgbPicture(emxPictureRgb, 2, 2, pixels));

    const auto at = [&](size_t x, size_t y) {
        const size_t i = y * 16 + x;
        return std::array<int, 3>{planes.plane(0)[i], planes.plane(1)[i], planes.plane(2)[i]};
    };
    EXPECT_EQ(at(0, 0), (std::array{235, 127, 127}));
    EXPECT_EQ(at(1, 0), (std::array{81, 90, 239}));
    EXPECT_EQ(at(0, 1), (std::array{40, 239, 109}));
    EXPECT_EQ(at(1, 1), (std::array{16, 128, 128}));
    EXPECT_EQ(at(2, 0), (std::array{16, 128, 128}));
}

} // namespace

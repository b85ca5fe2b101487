#include "plugins/reelcast/encoder/enc_queue.h"
#include "plugins/reelcast/encoder/page_mux.h"
#include "plugins/reelcast/encoder/planes.h"
#include "tests/support/files.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>

using namespace reelcast;
using namespace std::chrono_literals;
using support::asBytes;
using support::asText;

namespace {

// Takes down each page as "header:body", and the end of the stream headers as "|".
class CPageLog : public IEncStream {
public:
    void writePage(std::span<const uint8_t> header, std::span<const uint8_t> body) override
    {
        pages.push_back(asText(header) + ":" + asText(body));
    }
    void endHeaders() override { pages.emplace_back("|"); }

    std::vector<std::string> take() { return std::exchange(pages, {}); }

private:
    std::vector<std::string> pages;
};

using Pages = std::vector<std::string>;

// Pages whose header is the name of their track.
class PageMux : public testing::Test {
protected:
    void add(size_t track, double time, std::string_view body)
    {
        mux.add(track, time, asBytes(track == video ? "v" : "a"), asBytes(body));
    }

    CPageLog log;
    CPageMux mux{log};
    const size_t video = mux.addTrack();
    const size_t audio = mux.addTrack();
};

TEST_F(PageMux, WritesTheHeadersAtOnceAndThenThePagesInTheOrderOfTheirTimes)
{
    add(video, 0, "id");
    add(audio, 0, "id");
    add(video, 0, "setup");
    mux.endHeaders();
    EXPECT_EQ(log.take(), (Pages{"v:id", "a:id", "v:setup", "|"}));

    add(video, 0.04, "1");
    add(video, 0.08, "2");
    EXPECT_EQ(log.take(), Pages{});
    add(audio, 0.06, "1");
    EXPECT_EQ(log.take(), (Pages{"v:1", "a:1"}));
    // Of one time, the page that came first goes first.
    add(audio, 0.08, "2");
    add(audio, 0.10, "3");
    EXPECT_EQ(log.take(), (Pages{"v:2", "a:2"}));
    // One without a packet that ends on it takes the time of the page before.
    add(video, 0.08, "3a");
    add(video, 0.12, "3b");
    EXPECT_EQ(log.take(), (Pages{"v:3a", "a:3"}));
}

TEST_F(PageMux, AnEndedTrackHoldsNothingUpAndTheEndWritesTheRestInOrder)
{
    mux.endHeaders();
    log.take();
    add(audio, 0.5, "1");
    add(video, 0.2, "1");
    add(video, 0.3, "2");
    EXPECT_EQ(log.take(), (Pages{"v:1", "v:2"}));
    mux.endTrack(video);
    EXPECT_EQ(log.take(), Pages{"a:1"});

    add(audio, 0.6, "2");
    add(audio, 0.7, "3");
    EXPECT_EQ(log.take(), (Pages{"a:2", "a:3"}));
}

TEST_F(PageMux, TheEndWritesWhatIsLeftInOrder)
{
    mux.endHeaders();
    log.take();
    add(audio, 1.0, "1");
    add(audio, 2.0, "2");
    add(video, 1.5, "1");
    add(video, 2.5, "2");
    EXPECT_EQ(log.take(), (Pages{"a:1", "v:1", "a:2"}));
    add(audio, 3.0, "3");
    add(audio, 4.0, "4");
    mux.finish();
    EXPECT_EQ(log.take(), (Pages{"v:2", "a:3", "a:4"}));
}

// As when the host plays no sound: the picture must not be held for good.
TEST_F(PageMux, WaitsNoLongerForATrackThatHasHadNoPacketForAWhile)
{
    mux.endHeaders();
    log.take();
    add(video, 1.0, "1");
    add(video, CPageMux::maxWait, "2");
    EXPECT_EQ(log.take(), Pages{});
    add(video, CPageMux::maxWait + 0.5, "3");
    EXPECT_EQ(log.take(), (Pages{"v:1", "v:2", "v:3"}));
    add(video, CPageMux::maxWait + 1, "4");
    EXPECT_EQ(log.take(), Pages{"v:4"});

    // A packet, even one that is on no page yet, is worth the wait again.
    mux.addPacket(audio);
    add(video, CPageMux::maxWait + 2, "5");
    EXPECT_EQ(log.take(), Pages{});
    add(audio, CPageMux::maxWait + 2, "1");
    EXPECT_EQ(log.take(), (Pages{"v:5", "a:1"}));
}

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
        rest += asText(entry.bytes());
    EXPECT_EQ(rest, "33345");
    EXPECT_EQ(asText(first.bytes()), "first");
    EXPECT_EQ(first.width, 5u);
}

// Wherever the host keeps its bytes, the copy starts a cache line and lies far from the place of
// the source in its page: a copy to nearly the same place in a page is several times slower.
TEST(EncQueue, CopiesFromAnyPlaceToALineFarFromThePlaceOfTheSource)
{
    constexpr uintptr_t page = 4096;
    constexpr uintptr_t cacheLine = 64;
    std::vector<uint8_t> source(3 * page);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7 + i / 251);

    CEncQueue queue(4);
    CEncQueue::tEntry entry;
    for (const size_t offset : {0, 1, 16, 63, 2048, 4095}) {
        // Each size but the first takes a buffer of another size than the one before.
        for (const size_t size : {0, 5, 5000, 8192, 70}) {
            const std::span bytes(source.data() + offset, size);
            queue.push(bytes, 1, 1);
            ASSERT_TRUE(queue.pop(entry));
            EXPECT_TRUE(std::ranges::equal(entry.bytes(), bytes)) << offset << " " << size;

            const auto copy = reinterpret_cast<uintptr_t>(entry.bytes().data());
            const uintptr_t distance = (copy - reinterpret_cast<uintptr_t>(bytes.data())) % page;
            EXPECT_EQ(copy % cacheLine, 0u) << offset << " " << size;
            EXPECT_TRUE(distance >= page / 4 && distance <= page * 3 / 4) << offset << " " << size;
        }
    }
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

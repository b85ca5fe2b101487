#include "tests/engine/core/value/fixtures.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Lets the process map only a little more than it has mapped already, until it ends.
class TAddressSpaceLimit {
public:
    explicit TAddressSpaceLimit(size_t more)
    {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        getrlimit(RLIMIT_AS, &before);
        const rlimit tight{pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + more,
                           before.rlim_max};
        applied = pages > 0 && setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &before); }

    bool applied = false;

private:
    rlimit before{};
};

TEST(ArrayMemory, AChangeThatFindsNoMemoryLeavesTheArrayAsItWas)
{
    // Blocks this large always get mappings of their own, which the limit holds back.
    constexpr uint32_t count = 1 << 22;
    constexpr size_t spare = 1 << 20;
    TArray array;
    ASSERT_TRUE(array.reserve(count));
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_TRUE(array.append(static_cast<int32_t>(i)));
    const auto isWhole = [](const TArray& array) {
        return array.count() == count && !array.hasNames() &&
               array[count - 1].value.asInt() == count - 1;
    };

    {
        const TAddressSpaceLimit limit(spare);
        ASSERT_TRUE(limit.applied);
        // The names need a larger block, and so does one more element.
        EXPECT_FALSE(array.setName(5, u"x"));
        EXPECT_FALSE(array.insertOrAssign(u"y", 1));
        EXPECT_FALSE(array.append(0));
    }
    EXPECT_TRUE(isWhole(array));
    EXPECT_EQ(array.find(u"x"), nullptr);

    // A shared array is copied before it changes.
    TArray shared = array;
    {
        const TAddressSpaceLimit limit(spare);
        EXPECT_FALSE(shared.writableValue(0));
        EXPECT_FALSE(array.setName(5, u"x"));
    }
    EXPECT_TRUE(isWhole(array));
    EXPECT_TRUE(isWhole(shared));

    ASSERT_TRUE(array.setName(count - 1, u"x"));
    EXPECT_EQ(array.find(u"X")->asInt(), count - 1);
    EXPECT_FALSE(shared.hasNames());
}

} // namespace

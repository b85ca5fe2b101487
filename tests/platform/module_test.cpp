/*
 * Loads the fixture module, calls its exports and checks how its lifetime is shared between
 * holders. The fixture's own call counter shows whether two holders have the same instance, and
 * its path export shows which file a module believes it came from.
 */
#include "platform/encoding.h"
#include "platform/module.h"
#include "platform/path.h"

#include <gtest/gtest.h>

namespace {

using platform::Module;

// The path is put together from names that the build defines.
const std::u16string fixture = platform::fromUtf8(KORVANE_BINARY_DIR "/" MODULE_FIXTURE);

TEST(Module, LoadsOnceAndFindsExports)
{
    ASSERT_TRUE(fixture.ends_with(platform::moduleSuffix));
    Module first(fixture);
    ASSERT_TRUE(first.isLoaded());
    const auto countCall = first.find<int()>("countCall");
    ASSERT_TRUE(countCall);
    EXPECT_EQ(countCall(), 1);
    EXPECT_FALSE(first.find<int()>("noSuchExport"));

    // The second holder shares the first one's instance.
    Module second(fixture);
    ASSERT_TRUE(second.isLoaded());
    EXPECT_EQ(second.find<int()>("countCall")(), 2);
    // Unloading one holder must not take the module from the other. The counter goes on to 3,
    // whereas a fresh instance would start again at 1.
    first.unload();
    EXPECT_FALSE(first.isLoaded());
    EXPECT_EQ(second.find<int()>("countCall")(), 3);
}

TEST(Module, KnowsWhereItCameFrom)
{
    const Module module(fixture);
    const auto modulePath = module.find<size_t(char16_t*, size_t)>("modulePath");
    ASSERT_TRUE(modulePath);
    // The first call has no room, so it copies nothing and only returns the length. The second
    // fills a string of that size.
    std::u16string path(modulePath(nullptr, 0), u'\0');
    modulePath(path.data(), path.size());
    EXPECT_TRUE(platform::samePath(path, platform::fullPath(fixture)));

    const std::u16string program = platform::executablePath();
    EXPECT_TRUE(platform::isAbsolutePath(program));
    EXPECT_TRUE(platform::fileNameOf(program).starts_with(u"platform_test"));
    // Called from here, the function names the program; called inside the fixture, as above, it
    // names the module.
    EXPECT_EQ(platform::ownModulePath(), program);
}

TEST(Module, WhatIsMissingDoesNotLoad)
{
    const std::u16string none =
        platform::fromUtf8(KORVANE_BINARY_DIR "/none") + std::u16string(platform::moduleSuffix);
    for (const std::u16string& path : {std::u16string(), none})
        EXPECT_FALSE(Module(path).isLoaded());
    EXPECT_FALSE(Module().symbol("countCall"));
}

} // namespace

/*
 * Checks how paths are split, joined and expanded. Splitting and joining work on the text alone,
 * while expanding depends on the current folder, so that test moves into a temporary one first.
 * Both slashes count as separators on every system.
 */
#include "platform/encoding.h"
#include "platform/path.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(Path, SplitsAtEitherSeparator)
{
    struct Case {
        std::u16string_view path, folder, name, parent;
    };
    // A path that ends in a separator has an empty name, but its parent is still one level up:
    // a/b/ has the folder a/b/ and the parent a/. A root and a bare name have no parent.
    const Case cases[] = {
        {u"a/b\\c.txt", u"a/b\\", u"c.txt", u"a/b\\"},
        {u"a/b/", u"a/b/", u"", u"a/"},
        {u"name", u"", u"name", u""},
        {u"/", u"/", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const std::string shown = platform::toUtf8(c.path);
        EXPECT_EQ(platform::folderOf(c.path), c.folder) << shown;
        EXPECT_EQ(platform::fileNameOf(c.path), c.name) << shown;
        EXPECT_EQ(platform::parentOf(c.path), c.parent) << shown;
    }
    EXPECT_EQ(platform::joinPath(u"a", u"b"),
              std::u16string(u"a") + platform::pathSeparator + u"b");
    // A separator already at the end is kept as it is, and none is added.
    EXPECT_EQ(platform::joinPath(u"a\\", u"b"), u"a\\b");
    EXPECT_EQ(platform::joinPath(u"", u"b"), u"b");
}

TEST(Path, ExpandsFromTheCurrentFolder)
{
    const support::TempFolder folder;
    // Declared after the folder, so it is destroyed first.
    const support::CurrentFolder inside(folder.path());
    const std::u16string root = platform::fromUtf8(folder.path());
    const auto under = [&](std::u16string_view rest) { return platform::joinPath(root, rest); };
    const std::u16string separator(1, platform::pathSeparator);

    EXPECT_TRUE(platform::isAbsolutePath(root));
    EXPECT_FALSE(platform::isAbsolutePath(u"a/b"));
    EXPECT_EQ(platform::fullPath(u"a/./b/../c"), under(u"a" + separator + u"c"));
    EXPECT_EQ(platform::fullPath(u"a\\b"), under(u"a" + separator + u"b"));
    // A separator at the end survives the expansion, but going up with .. leaves none behind.
    EXPECT_EQ(platform::fullPath(u"a/"), under(u"a" + separator));
    EXPECT_EQ(platform::fullPath(u"a/.."), root);
    EXPECT_EQ(platform::fullPath(u""), u"");
    EXPECT_TRUE(platform::samePath(u"a/b", u"a\\b"));
    EXPECT_FALSE(platform::samePath(u"a/b", u"a/c"));
}

} // namespace

/*
 * Checks the folders that are derived from environment variables, and the names that a folder
 * listing gives for entries that are awkward on POSIX systems. The first test changes variables of
 * the whole process through a scoped helper. The second makes its entries with the standard
 * library, so that the platform code under test has no part in their names.
 */
#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/file_operations.h"
#include "platform/folder.h"
#include "platform/path.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::fromUtf8;

// Sets a variable for as long as it lives.
class Variable {
public:
    // The body uses this->name because the parameter of the same name has been moved from by then.
    Variable(std::u16string name, std::u16string_view value)
        : name(std::move(name)), previous(platform::environmentVariable(this->name))
    {
        platform::setEnvironmentVariable(this->name, value);
    }
    // A variable that was not set before is given the empty string.
    ~Variable() { platform::setEnvironmentVariable(name, previous.value_or(u"")); }

private:
    // Must stay declared before previous, whose initialiser reads it.
    std::u16string name;
    std::optional<std::u16string> previous;
};

TEST(Folders, DocumentsAndApplicationDataFollowTheUsualVariables)
{
    const support::TempFolder folder;
    const std::u16string home = fromUtf8(folder.path());
    const Variable homeVariable(u"HOME", home + u"/");
    {
        const Variable documents(u"XDG_DOCUMENTS_DIR", u"/some/where/");
        const Variable config(u"XDG_CONFIG_HOME", u"/settings");
        EXPECT_EQ(platform::documentsFolder(), u"/some/where");
        EXPECT_EQ(platform::applicationDataFolder(), u"/settings");
    }
    // An empty variable counts as not set, so the results now come from HOME, whose trailing slash
    // is dropped.
    const Variable documents(u"XDG_DOCUMENTS_DIR", u"");
    const Variable config(u"XDG_CONFIG_HOME", u"");
    EXPECT_EQ(platform::documentsFolder(), home);
    EXPECT_EQ(platform::applicationDataFolder(), home + u"/.config");
    // The Documents folder is chosen only once it exists; until then the home folder itself is the
    // answer.
    folder.makeFolder("Documents");
    EXPECT_EQ(platform::documentsFolder(), home + u"/Documents");
}

TEST(Folders, EveryNameLeadsBackToItsEntry)
{
    namespace fs = std::filesystem;
    const support::TempFolder folder;
    const fs::path root = folder.path();
    // The byte 0xFF is not valid in UTF-8, and the backslash would be taken for a separator by the
    // path functions.
    for (const char* name : {"a\xFF", "b\\c"})
        std::ofstream(root / name) << name;
    fs::create_directory(root / "real");
    std::ofstream(root / "real" / "inside");
    fs::create_directory_symlink(root / "real", root / "link");

    const std::u16string rootPath = fromUtf8(folder.path());
    const auto entries = platform::listFolder(rootPath);
    ASSERT_TRUE(entries);
    // Two files, the folder and the link; the file inside the folder is not listed.
    ASSERT_EQ(entries->size(), 4u);
    // A byte that cannot stand for itself becomes the unit 0xDC00 plus its value: 0xFF gives DCFF,
    // and the backslash, 0x5C, gives DC5C. The lookups below show that such names lead back to
    // their files.
    EXPECT_EQ((*entries)[0].name, u"a\xDCFF");
    EXPECT_EQ((*entries)[1].name, u"b\xDC5C"
                                  u"c");
    for (const auto& entry : *entries)
        EXPECT_TRUE(platform::fileStatus(platform::joinPath(rootPath, entry.name)));

    // The list is sorted, so link stands before real. It is reported as a folder, after its
    // target, and as a link as well.
    const auto& link = (*entries)[2];
    EXPECT_EQ(link.name, u"link");
    EXPECT_TRUE(link.isFolder);
    EXPECT_TRUE(link.isLink);
    EXPECT_EQ(platform::realPath(platform::joinPath(rootPath, u"link/inside")),
              platform::joinPath(rootPath, u"real/inside"));
    // Removing the link leaves the folder and what it holds.
    EXPECT_EQ(platform::removeFolder(platform::joinPath(rootPath, u"link")),
              platform::Removal::done);
    EXPECT_TRUE(platform::isFile(platform::joinPath(rootPath, u"real/inside")));
}

} // namespace

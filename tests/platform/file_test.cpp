/*
 * Exercises files and folders on a real temporary folder that is new for each test. Most checks
 * change something through the platform calls and then look at it by another way, such as the
 * support helpers that read the stored bytes. Later steps in a test build on the files that
 * earlier ones left, so their order matters.
 */
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/file_operations.h"
#include "platform/folder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using platform::fromUtf8;
using support::asBytes;

// Makes a single read of at most room bytes. A failed read and the end of the file both give an
// empty string.
std::string readAll(platform::File& file, size_t room = 100)
{
    std::string bytes(room, '\0');
    const auto count = file.read({reinterpret_cast<uint8_t*>(bytes.data()), room});
    bytes.resize(count.value_or(0));
    return bytes;
}

class FileTest : public testing::Test {
protected:
    // The support helpers take UTF-8 names, while the platform calls take UTF-16 ones.
    std::u16string path(std::string_view name) const { return fromUtf8(folder.path(name)); }

    support::TempFolder folder;
};

TEST_F(FileTest, ReadsWritesSeeksAndCutsInStoredBytes)
{
    platform::File file(path("data"), {.read = true, .write = true, .create = true});
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.write(asBytes("hello world")));
    EXPECT_EQ(file.size(), 11u);
    EXPECT_TRUE(file.seek(6));
    // The position moves on by what was read: from 6 to 9, where only "ld" is left of the 11
    // bytes.
    EXPECT_EQ(readAll(file, 3), "wor");
    EXPECT_EQ(readAll(file), "ld");
    EXPECT_EQ(readAll(file), "");
    EXPECT_EQ(file.position(), 11u);
    EXPECT_TRUE(file.sync());
    // The cut is made at the current position, so five bytes stay: "hello".
    EXPECT_TRUE(file.seek(5) && file.truncate());
    EXPECT_EQ(file.size(), 5u);

    platform::File appending(path("data"), {.write = true, .append = true});
    // In append mode the position does not decide where a write goes. Even after a seek to 0 the
    // mark lands behind "hello".
    ASSERT_TRUE(appending.seek(0));
    EXPECT_TRUE(appending.write(asBytes("!")));
    EXPECT_EQ(support::readFile(folder.path("data")), "hello!");

    // Opening for replacing empties a file that exists, before anything is written.
    platform::File replacing(path("data"), platform::forReplacing);
    EXPECT_EQ(replacing.size(), 0u);
}

TEST_F(FileTest, OpensNeitherWhatIsMissingNorAFolder)
{
    folder.makeFolder("sub");
    EXPECT_FALSE(platform::File(path("missing"), platform::forReading).isOpen());
    // Writing alone does not make a file; that takes the create flag.
    EXPECT_FALSE(platform::File(path("missing"), {.write = true}).isOpen());
    EXPECT_FALSE(platform::File(path("sub"), platform::forReading).isOpen());
    // Nor does a path with a zero in it, not even the part before the zero.
    EXPECT_FALSE(platform::File(path("made") + u'\0' + u"x", platform::forReplacing).isOpen());
    // If the path had been cut at its zero, the call above would have made this file.
    EXPECT_FALSE(platform::isFile(path("made")));
    // A file that is not open gives no count at all, which differs from the count of 0 at the end
    // of a file.
    EXPECT_EQ(platform::File().read({}), std::nullopt);
}

TEST_F(FileTest, TextModeTranslatesLineEndsAndStopsAtEndOfText)
{
    {
        // The block ends the life of the file object before the stored bytes are looked at.
        platform::File file(path("text"), {.write = true, .create = true, .text = true});
        EXPECT_TRUE(file.write(asBytes("one\ntwo\n")));
    }
    EXPECT_EQ(support::readFile(folder.path("text")), "one\r\ntwo\r\n");

    // The literal is split because a and f are hexadecimal digits and would otherwise become part
    // of the \x1A escape.
    folder.write("text", "a\r\nb\rc\r\n\x1A"
                         "after");
    platform::File file(path("text"), {.read = true, .text = true});
    // A CR LF split between two reads still becomes one LF.
    EXPECT_EQ(readAll(file, 1), "a");
    EXPECT_EQ(readAll(file, 1), "\n");
    // The position counts stored bytes: a, CR and LF make 3, though the reader got only two
    // characters.
    EXPECT_EQ(file.position(), 3u);
    // A CR without an LF stays as it is. The byte 0x1A ends the text, so "after" is not delivered
    // and the next read is empty.
    EXPECT_EQ(readAll(file), "b\rc\n");
    EXPECT_EQ(readAll(file), "");
}

TEST_F(FileTest, ReadsWholeRegularFilesWithinALimit)
{
    const std::string content = support::noise(100'000);
    folder.write("big", content);
    folder.makeFolder("sub");
    const auto whole = platform::readFile(path("big"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(support::asText(*whole), content);
    // The limit is inclusive: 100000 bytes are refused at 99999 and accepted at 100000.
    EXPECT_FALSE(platform::readFile(path("big"), content.size() - 1));
    EXPECT_TRUE(platform::readFile(path("big"), content.size()));
    EXPECT_FALSE(platform::readFile(path("sub")));
    EXPECT_FALSE(platform::readFile(path("missing")));

    EXPECT_TRUE(platform::isFile(path("big")));
    EXPECT_FALSE(platform::isFile(path("sub")));
    EXPECT_TRUE(platform::isFolder(path("sub")));
    EXPECT_EQ(platform::fileStatus(path("big"))->size, content.size());
    EXPECT_FALSE(platform::fileStatus(path("missing")));
}

TEST_F(FileTest, ListsAFolderInTheOrderOfCodeUnits)
{
    folder.write("b.TXT", "");
    folder.write("a.txt", "");
    // These two bytes are the UTF-8 form of é, which is the single unit U+00E9 in the names below.
    folder.write("\xC3\xA9.txt", "");
    folder.write("c.dat", "");
    folder.makeFolder("Z");

    const auto entries = platform::listFolder(fromUtf8(folder.path()));
    ASSERT_TRUE(entries);
    std::vector<std::u16string> names;
    for (const auto& entry : *entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.isFolder, entry.name == u"Z");
        EXPECT_FALSE(entry.isLink);
    }
    // Units are compared by number, without regard to case or kind: Z (0x5A) comes before a
    // (0x61), and é (0xE9) after c (0x63).
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Z", u"a.txt", u"b.TXT", u"c.dat", u"é.txt"}));
    // The suffix matches in either case, so b.TXT is found with .txt, and its name is returned as
    // stored.
    EXPECT_EQ(platform::listFiles(fromUtf8(folder.path()), u".txt"),
              (std::vector<std::u16string>{u"a.txt", u"b.TXT", u"é.txt"}));
    EXPECT_FALSE(platform::listFolder(path("missing")));
}

TEST_F(FileTest, MakesMovesCopiesAndRemoves)
{
    EXPECT_TRUE(platform::createFolder(path("sub")));
    EXPECT_FALSE(platform::createFolder(path("sub")));
    // The parent folder a does not exist, and it is not made along the way.
    EXPECT_FALSE(platform::createFolder(path("a/b")));

    folder.write("sub/file", "content");
    EXPECT_EQ(platform::removeFolder(path("sub")), platform::Removal::notEmpty);
    // A folder is not removed as if it were a file.
    EXPECT_FALSE(platform::removeFile(path("sub")));

    EXPECT_TRUE(platform::copyFile(path("sub/file"), path("copy"), platform::IfExists::fail));
    EXPECT_FALSE(platform::copyFile(path("sub/file"), path("copy"), platform::IfExists::fail));
    // A copy onto itself is refused even with overwrite, and the content must survive the attempt.
    EXPECT_FALSE(platform::copyFile(path("copy"), path("copy"), platform::IfExists::overwrite));
    EXPECT_EQ(folder.read("copy"), "content");
    folder.write("other", "new");
    EXPECT_TRUE(platform::copyFile(path("other"), path("copy"), platform::IfExists::overwrite));
    EXPECT_EQ(folder.read("copy"), "new");

    // Unlike a copy with overwrite, a move does not replace what is already there.
    EXPECT_FALSE(platform::moveEntry(path("other"), path("copy")));
    EXPECT_TRUE(platform::moveEntry(path("other"), path("moved")));
    EXPECT_EQ(folder.read("moved"), "new");
    EXPECT_FALSE(platform::isFile(path("other")));

    const auto identity = platform::fileIdentity(path("sub/file"));
    ASSERT_TRUE(identity);
    // The identity belongs to the file and not to the spelling of its path.
    EXPECT_EQ(platform::fileIdentity(path("sub/../sub/file")), identity);
    EXPECT_NE(platform::fileIdentity(path("copy")), identity);
    EXPECT_FALSE(platform::fileIdentity(path("missing")));
    EXPECT_EQ(platform::realPath(path("missing")), u"");

    EXPECT_TRUE(platform::removeFile(path("sub/file")));
    EXPECT_FALSE(platform::removeFile(path("sub/file")));
    EXPECT_EQ(platform::removeFolder(path("sub")), platform::Removal::done);
    // A folder that is gone gives failed; notEmpty is kept for one that still holds something.
    EXPECT_EQ(platform::removeFolder(path("sub")), platform::Removal::failed);
}

} // namespace

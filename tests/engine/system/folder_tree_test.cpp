/*
 * Runs short scripts on temporary folders and then looks at the disk to see what removing, copying
 * and saving did. One folder is the script's current one; the other lies outside it and holds what
 * links lead to, so damage beyond the tree shows. Scripts print 1 for success and 0 for refusal.
 */
#include "tests/engine/system/script_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Trees on disk with links in them, worked on by a script whose current folder is the tree's.
class FolderTree : public testing::Test {
protected:
    std::string run(const std::string& text) const
    {
        // Named, so that it lasts until the script has ended.
        const support::CurrentFolder inside(tree.path());
        return support::runScript("import sys.Dir\nimport sys.File\ndim d = new Dir(\".\")\n" +
                                  text);
    }

    const support::TempFolder outside;
    const support::TempFolder tree;
};

TEST_F(FolderTree, RemovesLinksAndNeverWhatTheyLeadTo)
{
    outside.write("keep/precious.txt", "x");
    tree.write("doomed/file.txt", "x");
    // One link lies inside the folder to be removed, the other is itself the thing to be removed.
    fs::create_directory_symlink(outside.path("keep"), tree.path("doomed/link"));
    fs::create_directory_symlink(outside.path("keep"), tree.path("alias"));

    EXPECT_EQ(run("print(d.rmdir(\"doomed\", true), d.rmdir(\"alias\", true))\n"), "1,1\n");
    EXPECT_FALSE(fs::exists(tree.path("doomed")));
    // This looks at the link itself, where exists would follow it to its target.
    EXPECT_FALSE(fs::is_symlink(tree.path("alias")));
    EXPECT_EQ(outside.read("keep/precious.txt"), "x");
}

TEST_F(FolderTree, CopiesATreeAndRefusesLinksThatLeadBackIntoIt)
{
    tree.write("source/a.txt", "a");
    tree.write("source/deep/b.txt", "b");
    EXPECT_EQ(run("print(d.copy(\"source\", \"copy\"))\n"), "1\n");
    EXPECT_EQ(tree.read("copy/deep/b.txt"), "b");

    // A copy that followed this link would come back to source without end.
    fs::create_directory_symlink(tree.path("source"), tree.path("source/deep/loop"));
    EXPECT_EQ(run("print(d.copy(\"source\", \"again\"))\n"), "0\n");
    // Also through a link to the destination's parent.
    fs::remove(tree.path("source/deep/loop"));
    // The destination link/inside is really source/inside, which the text of the path does not
    // show.
    fs::create_directory_symlink(tree.path("source"), tree.path("link"));
    EXPECT_EQ(run("print(d.copy(\"source\", \"link/inside\"))\n"), "0\n");
    EXPECT_FALSE(fs::exists(tree.path("source/inside")));
}

TEST_F(FolderTree, RefusesToCopyAFolderOntoAFile)
{
    // With nothing in it to copy, the refusal must come from the folder itself.
    tree.makeFolder("empty");
    tree.write("file.txt", "x");
    EXPECT_EQ(run("print(d.copy(\"empty\", \"file.txt\"))\n"), "0\n");
    EXPECT_EQ(tree.read("file.txt"), "x");
}

TEST_F(FolderTree, MakesFilesAsTheUmaskSays)
{
    // The mask belongs to the whole process, so it is set to a known value and put back. A file
    // asked for with 0666 then gets 0666 & ~022 = 0644.
    const mode_t before = umask(022);
    EXPECT_EQ(run("print(File.save(\"made.txt\", \"x\".asMultibyte))\n"), "1\n");
    umask(before);
    struct stat status {};
    ASSERT_EQ(stat(tree.path("made.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

} // namespace

/*
 * Checks how script files are found, decoded, included and remembered. Each test writes its files
 * into a temporary folder that is also the current one, so scripts can name them by bare relative
 * paths. Tests of what one context remembers keep a single host, while outputOf makes a new one
 * for each call.
 */
#include "tests/support/script/script_host.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::literals;
using support::ScriptHost;
using Lines = std::vector<std::string>;

class SourceFile : public testing::Test {
protected:
    static Lines outputOf(std::string_view path)
    {
        ScriptHost host;
        EXPECT_TRUE(host.compileFile(path) && host.run()) << path << ": " << host.error().code;
        return host.output();
    }

    // Declared before inside, which needs its path, and therefore destroyed after it.
    const support::TempFolder folder;
    const support::CurrentFolder inside{folder.path()};
};

TEST_F(SourceFile, IsReadInThreeEncodings)
{
    std::string utf16 = "\xFF\xFE";
    // Writes the low byte first, as the mark FF FE announces: "€" is 20AC and becomes AC 20.
    for (const char16_t unit : u"print('é€')"sv)
        utf16 += {static_cast<char>(unit), static_cast<char>(unit >> 8)};

    // Each encoding comes plain and with a tail that must be ignored, as a second ")" would not
    // compile. In UTF-16 it is half a unit, in the others it stands behind a zero byte, which only
    // the "s" literals keep. Without a mark, E9 and 80 are read as in Windows-1252.
    for (const std::string& bytes : {
             utf16,
             utf16 + ")",
             "\xEF\xBB\xBFprint('é€')"s,
             "\xEF\xBB\xBFprint('é€')\0)"s,
             "print('\xE9\x80')"s,
             "print('\xE9\x80')\0)"s,
         }) {
        EXPECT_EQ(outputOf(folder.write("text.kvx", bytes)), Lines{"é€"});
    }
}

TEST_F(SourceFile, AUtf8MarkAloneIsAName)
{
    ScriptHost host;
    ASSERT_TRUE(host.compileFile(folder.write("mark.kvx", "\xEF\xBB\xBF")));
    EXPECT_FALSE(host.run());
    // Each of the three bytes counts as one character of the name, so they are not taken for a
    // mark.
    EXPECT_EQ(host.error().position.length, 3);
}

TEST_F(SourceFile, TheExtensionIsAddedOnceAndOnlyIfNeeded)
{
    folder.write("both", "print('bare')");
    folder.write("both.kvx", "print('extended')");
    folder.makeFolder("lib");
    folder.write("lib.kvx", "print('lib')");
    folder.write("twice.KVX.kvx", "");
    EXPECT_EQ(outputOf("both"), Lines{"bare"});
    // The folder of the same name is passed over and the extension added.
    EXPECT_EQ(outputOf("lib"), Lines{"lib"});

    ScriptHost host;
    // The name already has the extension, in capitals, so the existing "twice.KVX.kvx" is not
    // tried.
    EXPECT_FALSE(host.compileFile("twice.KVX"));
    EXPECT_EQ(host.error().code, 45u);
    EXPECT_EQ(host.error().position.sourceId, -1);
}

TEST_F(SourceFile, TwoFilesWithOneTextAreEachCompiledOnce)
{
    folder.write("a.kvx", "print('twin')");
    folder.write("b.kvx", "print('twin')");
    // Two outputs show that files are told apart by path and not by text, that repeated includes
    // do nothing, and that main may include itself.
    folder.write("main.kvx", "include a; include b; include b; include a; include main");
    EXPECT_EQ(outputOf("main"), (Lines{"twin", "twin"}));
}

TEST_F(SourceFile, AFailedLoadIsForgottenAndTheFileKeepsItsId)
{
    ScriptHost host;
    folder.write("lib.kvx", "\n\nbroken first");
    ASSERT_FALSE(host.compile("include lib"));
    const tErrorReport first = host.error();
    EXPECT_EQ(first.code, 2u);
    EXPECT_EQ(first.position.line, 2);

    folder.write("lib.kvx", "broken again");
    ASSERT_FALSE(host.compileFile("lib"));
    EXPECT_EQ(host.error().position.line, 0);
    EXPECT_EQ(host.error().position.sourceId, first.position.sourceId);

    folder.write("lib.kvx", "print('mended')");
    ASSERT_TRUE(host.compile("include lib") && host.run());
    EXPECT_EQ(host.output(), Lines{"mended"});
}

TEST_F(SourceFile, IsCompiledAgainAfterAReset)
{
    ScriptHost host;
    folder.write("lib.kvx", "class A {}");
    ASSERT_TRUE(host.compileFile("lib"));
    KVL_ClearCompile(host.handle());
    ASSERT_TRUE(host.compileFile("lib"));
    // Were the file still taken as compiled after the reset, the second load would succeed without
    // declaring the class.
    EXPECT_NE(KVL_GetClass(host.handle(), u"A"), nullptr);
}

TEST_F(SourceFile, OneThatHasVanishedIsTakenAsItWas)
{
    const std::string path = folder.write("gone.kvx", "print('remembered')");
    outputOf("gone");
    std::filesystem::remove(path);
    // This is a second host, so the text outlives the context that first read it.
    EXPECT_EQ(outputOf("gone"), Lines{"remembered"});
}

TEST_F(SourceFile, IncludesNestSixtyFourDeep)
{
    for (int level = 0; level < 65; ++level)
        folder.write(std::to_string(level) + ".kvx", "include " + std::to_string(level + 1));
    folder.write("65.kvx", "print('bottom')");
    // From "1" to "65" there are 64 includes. Starting at "0" makes it 65, one too many.
    EXPECT_EQ(outputOf("1"), Lines{"bottom"});

    ScriptHost host;
    EXPECT_FALSE(host.compileFile("0"));
    EXPECT_EQ(host.error().code, 45u);
}

} // namespace

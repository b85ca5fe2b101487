/*
 * Starts a small helper program in several modes and checks its pipes, its command line, its
 * console input and its lifetime. Waits on a child are bounded by a timeout, and closing the
 * child's input is how a test tells it that no more will come.
 */
#include "tests/platform/child_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::ChildProcess;
using platform::IoStatus;
using support::childPatienceMs;
using support::startChild;

TEST(ChildProcess, TalksThroughItsStandardHandles)
{
    const auto child = startChild(u"echo");
    ASSERT_TRUE(child);
    std::string echoed;
    // The child echoes while it is still being fed. Without a second thread emptying its output,
    // both pipes could fill and each side would wait for the other.
    std::thread reader([&] { echoed = support::readToEnd(child->output); });
    const std::string data = support::noise(100'000);
    EXPECT_TRUE(child->input.write(support::asBytes(data), childPatienceMs).done());
    // An empty write counts as done.
    EXPECT_TRUE(child->input.write({}, childPatienceMs).done());
    child->input.close();
    reader.join();
    EXPECT_TRUE(echoed == data);
    EXPECT_TRUE(child->waitForExit(childPatienceMs));
    // Once the exit has been seen, asking again succeeds without any waiting.
    EXPECT_TRUE(child->waitForExit(0));
}

TEST(ChildProcess, SplitsTheCommandLineAsWindowsDoes)
{
    const support::TempFolder folder;
    const std::u16string place = platform::fromUtf8(folder.makeFolder("place"));
    const auto child =
        startChild(uR"(show plain "two words" a\\b "q\"uote" back\\\"slash "" end)", place);
    ASSERT_TRUE(child);
    // Backslashes are literal unless a quote follows: a\\b keeps both, while three before a quote
    // give one backslash and a literal quote. The empty pair of quotes still counts as an
    // argument.
    EXPECT_EQ(support::readToEnd(child->output),
              R"(|plain|two words|a\\b|q"uote|back\"slash||end|place|set)");
    EXPECT_TRUE(child->waitForExit(childPatienceMs));
}

TEST(ChildProcess, ReadsAndWritesConsoleLinesInUtf8)
{
    const auto child = startChild(u"console");
    ASSERT_TRUE(child);
    // Both line endings are accepted, a long line is cut after eight characters with the rest
    // dropped, and the last line needs no ending.
    const std::string lines = "one\r\ntwo\n\nlong line, cut\n\xC3\xA9t\xC3\xA9\nlast";
    EXPECT_TRUE(child->input.write(support::asBytes(lines), childPatienceMs).done());
    child->input.close();
    EXPECT_EQ(support::readToEnd(child->output), "[one][two][][long lin][\xC3\xA9t\xC3\xA9][last]");
}

TEST(ChildProcess, IsTerminatedWhenItsHolderGoes)
{
    auto child = startChild(u"wait");
    ASSERT_TRUE(child);
    // The output handle is moved out so that it outlives the child object and can still be read
    // afterwards.
    platform::Handle output = std::move(child->output);
    std::array<uint8_t, 7> room{};
    ASSERT_TRUE(output.read(room, childPatienceMs).done());
    EXPECT_FALSE(child->waitForExit(10));

    // Its output ends only with the program.
    child.reset();
    EXPECT_EQ(output.read(room, childPatienceMs).status, IoStatus::failed);
}

TEST(ChildProcess, AMissingProgramDoesNotStart)
{
    for (const char* missing : {"korvane-no-such-program", KORVANE_BINARY_DIR "/no-such-program"}) {
        const std::u16string line = platform::fromUtf8(missing);
        EXPECT_FALSE(ChildProcess::start(
            {.commandLine = line, .folder = {}, .environment = {}, .pipeName = u"missing"}))
            << missing;
    }
}

} // namespace

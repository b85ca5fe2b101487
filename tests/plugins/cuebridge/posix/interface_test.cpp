/*
 * The shell examples in interface.md are run in a fresh home folder, and their exit code, messages
 * and recordings are checked.
 */
#include "tests/plugins/common/decoders.h"
#include "tests/plugins/common/manual.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Emuhost, RunsThePluginsAsThePageForHostsSays)
{
    const support::TempFolder home;
    const support::CommandResult result = manual::runShellExamples("interface.md", home.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "RAM Extension Activated\n"
                             "Press \"INSERT\" key to start/stop recording\n"
                             "48 pictures stashed\n");

    // The picture is examined by the external program gifsicle, which has to be installed.
    const std::string info =
        recording::outputOf({"gifsicle", "--info", home.path("Documents/C64_animation.gif")});
    EXPECT_NE(info.find("logical screen 384x272"), std::string::npos) << info;
    // That makes 176400 bytes of decoded sound.
    EXPECT_EQ(recording::decodeSound(home.path("Documents/C64_animation.wav")).size(),
              2 * 44100 * sizeof(int16_t));
}

} // namespace

#include "tests/support/files.h"
#include "tests/support/posix/command.h"

#include <gtest/gtest.h>

namespace {

class Kvxrun : public testing::Test {
protected:
    // The exit code, the output and the errors.
    std::string run(const std::string& script, const std::string& name = "main.kvx")
    {
        folder.write(name, "import sys.App\nimport sys.Timer\n" + script);
        const support::CurrentFolder current(folder.path());
        const auto result = support::run({KORVANE_BINARY_DIR "/kvxrun", name, "extra"});
        return std::to_string(result.exitCode) + "|" + result.output + "|" + result.errors;
    }

    const support::TempFolder folder;
};

TEST_F(Kvxrun, RunsAScriptUntilItsTimersHaveStopped)
{
    EXPECT_EQ(run("dim left = 3\ndim t = new Timer(1)\nt.active = true\n"
                  "function on_t_timeout() {\n App.print(left)\n left--\n t.active = left > 0\n}\n"
                  "App.print(App.cmdLine[1])\n",
                  "grün 🎲.kvx"),
              "0|extra321|");
}

TEST_F(Kvxrun, SaysWhereAScriptHasFailed)
{
    folder.write("other.kvx", "\nmissing()\n");
    EXPECT_EQ(run("else\n"), "1||main.kvx:3: Else without if (error 30)\n");
    EXPECT_EQ(run("include other\n"),
              "1||main.kvx: line 2 of an included file: Function not found (error 19)\n");
    EXPECT_EQ(run("dim t = new Timer(1)\nt.active = true\nfunction on_t_timeout() { missing() }\n"),
              "1||main.kvx:5: Function not found (error 19)\n");
}

TEST_F(Kvxrun, RunsTheScriptThatTheReadmeShows)
{
    const std::string script = support::readFile(KORVANE_SOURCE_DIR "/examples/scripts/hello.kvx");
    EXPECT_NE(support::readFile(KORVANE_SOURCE_DIR "/README.md").find(script), std::string::npos);
    EXPECT_EQ(run(script), "0|The ship has reached 320.\n|");
}

} // namespace

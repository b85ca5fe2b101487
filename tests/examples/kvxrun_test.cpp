#include "tests/support/files.h"
#include "tests/support/loopback.h"
#include "tests/support/posix/command.h"
#include "tests/support/wait_until.h"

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

// The Server of the manual's example delivers its results only to a running host, which kvxrun is
// for as long as the thread may still deliver.
TEST_F(Kvxrun, RunsAScriptUntilItsServersHaveStopped)
{
    const std::string page = support::readFile(KORVANE_SOURCE_DIR "/docs/system-classes.md");
    const size_t start = page.find("import sys.Server\nclass Squares");
    ASSERT_NE(start, std::string::npos);
    std::string script = page.substr(start, page.find("```", start) - start);
    script.replace(script.find("print(square)"), 5, "App.print");
    for (int run = 0; run < 20; ++run)
        ASSERT_EQ(this->run(script), "0|149|") << "run " << run;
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

TEST_F(Kvxrun, ReadsAndWritesTheStandardStreamsInOrder)
{
    folder.write("main.kvx", "import sys.App\n"
                             "App.print(\"<%1>\", 5)\n"
                             "App.stdStream.write(\"b\".asMultibyte)\n"
                             "App.print(\"%1|%2|\", App.getString().length, App.getString())\n"
                             "App.print(App.stdStream.read().size)\n");
    const support::CurrentFolder current(folder.path());
    const std::string input = std::string(10000, 'x') + "\nsecond\n" + support::noise(50'000);
    const auto result = support::run({KORVANE_BINARY_DIR "/kvxrun", "main.kvx"}, input);
    EXPECT_EQ(result.exitCode, 0);
    // A line longer than the console takes is cut, and neither ends the run nor costs what follows.
    EXPECT_TRUE(result.output.starts_with("<5>b8191|")) << result.output.substr(0, 40);
    EXPECT_TRUE(result.output.ends_with("|50000")) << result.output;
}

std::string example(const char* name)
{
    return KORVANE_SOURCE_DIR "/examples/scripts/" + std::string(name);
}

TEST(Examples, CountDown)
{
    const auto result = support::run({KORVANE_BINARY_DIR "/kvxrun", example("countdown.kvx"), "2"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "2\n1\nLift-off!\n");
}

TEST(Examples, CopyAFile)
{
    const support::TempFolder folder;
    const std::string content = support::noise(300'000);
    folder.write("from.bin", content);
    const auto result = support::run({KORVANE_BINARY_DIR "/kvxrun", example("copy.kvx"),
                                      folder.path("from.bin"), folder.path("to.bin")});
    EXPECT_EQ(result.output, "copied 300000 bytes\n");
    EXPECT_EQ(folder.read("to.bin"), content);
}

TEST(Examples, EchoServer)
{
    const uint16_t port = support::freePort();
    support::Command server(
        {KORVANE_BINARY_DIR "/kvxrun", example("echo_server.kvx"), std::to_string(port)});
    platform::Socket client;
    ASSERT_TRUE(support::waitUntil([&] {
        return client.open(platform::AddressFamily::ipv4, platform::Protocol::tcp) &&
               client.connect(support::loopback(port));
    }));
    std::string heard;
    for (const char* line : {"hello\n", "bye\n"}) {
        ASSERT_EQ(client.sendAll(support::asBytes(line)), platform::IoStatus::done);
        std::array<uint8_t, 64> bytes{};
        const platform::IoResult received = client.receive(bytes);
        heard.append(bytes.begin(), bytes.begin() + received.count);
    }
    EXPECT_EQ(heard, "hello\nbye\n");
    const auto result = server.finish();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.starts_with("listening on 127.0.0.1_" + std::to_string(port) + "\n"))
        << result.output;
    EXPECT_TRUE(result.output.ends_with(" connected\nbye\n")) << result.output;
}

} // namespace

/*
 * Runs the built kvxrun program as a separate process and compares its exit code, output and
 * errors with exact expected text. The fixture gives a test its own folder, writes scripts into it
 * and folds the three results into one string, so that a single comparison covers them all. Some
 * tests take their scripts or expected text from the manual, the README and the embedding page, so
 * editing those pages can make a test fail. The Examples tests run the scripts in examples/scripts
 * without the fixture.
 */
#include "tests/support/files.h"
#include "tests/support/loopback.h"
#include "tests/support/posix/command.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so files written by one test are not seen by
// another.
class Kvxrun : public testing::Test {
protected:
    // The exit code, the output and the errors of the script in the file `name`, which the command
    // line names as `argument` unless that says otherwise. Given "-", the script is the input.
    std::string run(const std::string& script, const std::string& name = "main.kvx",
                    std::string argument = "")
    {
        const std::string text = "import sys.App\nimport sys.Timer\n" + script;
        if (argument.empty())
            argument = name;
        if (argument != "-")
            folder.write(name, text);
        // The script always gets "extra" as its second command line entry, which scripts read as
        // App.cmdLine[1].
        return runRaw({argument, "extra"}, argument == "-" ? text : "");
    }

    // Joins the results as code|output|errors, so "0|extra321|" is a success with no errors and
    // "1||..." a failure that printed nothing. No imports are added here.
    std::string runRaw(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        // Scripts are named relative to the folder, which keeps its path out of the expected
        // messages.
        const support::CurrentFolder current(folder.path());
        std::vector<std::string> command{KORVANE_BINARY_DIR "/kvxrun"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result = support::run(command, input);
        return std::to_string(result.exitCode) + "|" + result.output + "|" + result.errors;
    }

    const support::TempFolder folder;
};

TEST_F(Kvxrun, RunsAScriptUntilItsTimersHaveStopped)
{
    // The top level prints "extra" before the first timeout. The handler then prints 3, 2 and 1,
    // and switches the timer off once `left` is 0, which lets the program end.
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
    // The script runs from the import to the fence that closes the code block in the page.
    std::string script = page.substr(start, page.find("```", start) - start);
    // Replaces just the five characters of "print", so that the squares reach the standard output,
    // where the test can see them.
    script.replace(script.find("print(square)"), 5, "App.print");
    // Repeated because the result depends on how the threads are timed, and a single run could
    // pass by luck. The counter hides the method of the same name, hence `this->run`.
    for (int run = 0; run < 20; ++run)
        ASSERT_EQ(this->run(script), "0|149|") << "run " << run;
}

TEST_F(Kvxrun, SaysWhereAScriptHasFailed)
{
    folder.write("other.kvx", "\nmissing()\n");
    const std::pair<std::string, std::string> cases[] = {
        {"  else\n", "1||main.kvx:3:3: Else without if (error 30)\n  else\n  ^~~~\n"},
        {"dim x = 1 +* 2\r\n",
         "1||main.kvx:3:12: Missing expression for operator on the left (error 3)\n"
         "dim x = 1 +* 2\n           ^\n"},
        // The include fails, or something in what it has included, of which the record tells
        // only the line.
        {"include \"nowhere\"\n",
         "1||main.kvx:3:1: Error opening include file (error 45)\ninclude \"nowhere\"\n^~~~~~~\n"},
        {"include other\n",
         "1||main.kvx: line 2 of an included file: Function not found (error 19)\n"},
        // In a timer's handler, once the top level has run.
        {"dim t = new Timer(1)\nt.active = true\nfunction on_t_timeout() { missing() }\n",
         "1||main.kvx:5:27: Function not found (error 19)\n"
         "function on_t_timeout() { missing() }\n                          ^~~~~~~\n"},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(run(script), expected) << script;

    // The file is main.kvx but the command line says "main", and the message repeats the name as
    // it was given.
    EXPECT_EQ(run("print(missing)\n", "main.kvx", "main"),
              "1||main:3:7: Variable not found (error 7)\nprint(missing)\n      ^~~~~~~\n");
}

// Of the two names that the engine tries, the reason is the one's that exists.
TEST_F(Kvxrun, SaysWhyAScriptCannotBeOpened)
{
    folder.makeFolder("folder");
    // "both" exists as a folder and, with the extension, as a script. The folder must not keep the
    // script from running.
    folder.makeFolder("both");
    folder.write("both.kvx", "import sys.App\nApp.print(1)\n");
    const std::pair<std::string, std::string> cases[] = {
        {"absent", "1||kvxrun: absent cannot be opened: No such file or directory\n"},
        {"absent.kvx", "1||kvxrun: absent.kvx cannot be opened: No such file or directory\n"},
        {"folder", "1||kvxrun: folder cannot be opened: Is a directory\n"},
        {"both", "0|1|"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(runRaw({name}), expected) << name;
}

// The columns count characters as the engine has decoded them, and the mark stands under them on a
// terminal: a tab stays a tab, and a wide character takes two columns.
TEST_F(Kvxrun, MarksTheTextThatAnErrorNamesInAnyEncoding)
{
    const std::string utf8Mark = "\xEF\xBB\xBF";
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. It is a byte order mark and ten 16-bit units, 22 bytes. The emoji takes two units but
    // counts as one column, so x is in column 8, while the mark stands after nine spaces because
    // two characters before it are wide.
    const std::string utf16Text{"\xFF\xFEp\0(\0\"\0\x3D\xD8\x00\xDE\x00\x4E\"\0+\0x\0)\0", 22};
    const std::pair<std::string, std::string> cases[] = {
        {utf8Mark + "\n\tprint(\"\xC3\xBC\xF0\x9F\x98\x80\" + missing)",
         "main.kvx:2:15: Variable not found (error 7)\n"
         "\tprint(\"\xC3\xBC\xF0\x9F\x98\x80\" + missing)\n\t              ^~~~~~~\n"},
        {utf8Mark + "print(\"\xE6\x97\xA5\" + \xE6\x97\xA5\xE6\x9C\xAC)",
         "main.kvx:1:13: Variable not found (error 7)\n"
         "print(\"\xE6\x97\xA5\" + \xE6\x97\xA5\xE6\x9C\xAC)\n             ^~~~\n"},
        // Without a mark, a file is in Windows-1252.
        {"print(\"\x80\" + \xE4x)", "main.kvx:1:13: Variable not found (error 7)\n"
                                    "print(\"\xE2\x82\xAC\" + \xC3\xA4x)\n            ^~\n"},
        {utf16Text, "main.kvx:1:8: Variable not found (error 7)\n"
                    "p(\"\xF0\x9F\x98\x80\xE4\xB8\x80\"+x)\n         ^\n"},
    };
    for (const auto& [bytes, expected] : cases) {
        folder.write("main.kvx", bytes);
        EXPECT_EQ(runRaw({"main.kvx"}), "1||" + expected) << bytes;
    }
}

TEST_F(Kvxrun, ReadsTheScriptFromTheStandardInput)
{
    // With "-" no file is written, so the name can stay empty, and the script sees "-" as its own
    // name.
    EXPECT_EQ(run("App.print(App.cmdLine[0] + App.cmdLine[1])\n", "", "-"), "0|-extra|");
    // What was printed before the failure is kept in the output, while the error goes to the other
    // stream.
    EXPECT_EQ(run("App.print(1)\nApp.print(missing)\n", "", "-"),
              "1|1|<stdin>:4:11: Variable not found (error 7)\n"
              "App.print(missing)\n          ^~~~~~~\n");
}

TEST_F(Kvxrun, ShowsItsUsage)
{
    const std::string help = runRaw({"--help"});
    EXPECT_TRUE(help.starts_with("0|usage: kvxrun FILE [ARGUMENT...]\n")) << help;
    EXPECT_NE(help.find("standard input"), std::string::npos);
    // Cuts the leading "0|" and the final "|", leaving the bare help text. The same text is
    // expected as an error, with exit code 2, when the file is absent or its name is empty.
    const std::string usage = help.substr(2, help.size() - 3);
    EXPECT_EQ(runRaw({"-h"}), help);
    EXPECT_EQ(runRaw({}), "2||" + usage);
    EXPECT_EQ(runRaw({""}), "2||" + usage);
}

TEST_F(Kvxrun, RunsTheScriptThatTheReadmeShows)
{
    const std::string script = support::readFile(KORVANE_SOURCE_DIR "/examples/scripts/hello.kvx");
    // The README must contain the script character for character, so the two have to be changed
    // together.
    EXPECT_NE(support::readFile(KORVANE_SOURCE_DIR "/README.md").find(script), std::string::npos);
    EXPECT_EQ(run(script), "0|The ship has reached 320.\n|");
}

TEST_F(Kvxrun, ShowsAnErrorAsTheEmbeddingPageDoes)
{
    folder.write("script.kvx", "dim total = 0\nprint(totl)\n");
    const std::string shown = runRaw({"script.kvx"});
    std::string indented;
    // Starts behind "1||" and indents each line by four spaces, as in the page's code block. The
    // message ends in a newline, so `start` finally equals the size and the loop stops.
    for (size_t start = 3; start < shown.size(); start = shown.find('\n', start) + 1)
        indented += "    " + shown.substr(start, shown.find('\n', start) + 1 - start);
    EXPECT_TRUE(shown.starts_with("1||")) << shown;
    EXPECT_NE(support::readFile(KORVANE_SOURCE_DIR "/docs/embedding.md").find(indented),
              std::string::npos)
        << indented;
}

TEST_F(Kvxrun, ReadsAndWritesTheStandardStreamsInOrder)
{
    folder.write("main.kvx", "import sys.App\n"
                             "App.print(\"<%1>\", 5)\n"
                             "App.stdStream.write(\"b\".asMultibyte)\n"
                             "App.print(\"%1|%2|\", App.getString().length, App.getString())\n"
                             "App.print(App.stdStream.read().size)\n");
    const support::CurrentFolder current(folder.path());
    // One overlong line, one short line and 50000 bytes of noise. The two getString calls must use
    // up exactly the two lines for the final read to count 50000.
    const std::string input = std::string(10000, 'x') + "\nsecond\n" + support::noise(50'000);
    const auto result = support::run({KORVANE_BINARY_DIR "/kvxrun", "main.kvx"}, input);
    // "<5>" before "b" shows that printed text and bytes written to the stream keep their order.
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
    // Noise rather than text, so that a changed or dropped byte would show.
    EXPECT_EQ(folder.read("to.bin"), content);
}

TEST(Examples, EchoServer)
{
    const uint16_t port = support::freePort();
    support::Command server(
        {KORVANE_BINARY_DIR "/kvxrun", example("echo_server.kvx"), std::to_string(port)});
    platform::Socket client;
    // The server has only just been started and may not be listening yet, so the connection is
    // tried again, with the socket opened anew each time.
    ASSERT_TRUE(support::waitUntil([&] {
        return client.open(platform::AddressFamily::ipv4, platform::Protocol::tcp) &&
               client.connect(support::loopback(port));
    }));
    std::string heard;
    for (const char* line : {"hello\n", "bye\n"}) {
        ASSERT_EQ(client.sendAll(support::asBytes(line)), platform::IoStatus::done);
        std::array<uint8_t, 64> bytes{};
        // Each reply is read before the next line is sent, so the two lines travel separately.
        const platform::IoResult received = client.receive(bytes);
        heard.append(bytes.begin(), bytes.begin() + received.count);
    }
    EXPECT_EQ(heard, "hello\nbye\n");
    // After "bye" the server is expected to end by itself with code 0.
    const auto result = server.finish();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.starts_with("listening on 127.0.0.1_" + std::to_string(port) + "\n"))
        << result.output;
    // Only the start and the end are compared, which leaves open what the server prints before "
    // connected".
    EXPECT_TRUE(result.output.ends_with(" connected\nbye\n")) << result.output;
}

} // namespace

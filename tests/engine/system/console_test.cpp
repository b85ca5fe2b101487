#include "tests/support/script/script_host.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The standard input of the test is a pipe that holds the given text and then ends.
class FedInput {
public:
    explicit FedInput(const std::string& text) : saved(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0))
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
        close(ends[0]);
        // Small enough for the pipe to take it whole before anybody reads.
        EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
    }
    FedInput(const FedInput&) = delete;
    FedInput& operator=(const FedInput&) = delete;
    ~FedInput()
    {
        dup2(saved, STDIN_FILENO);
        close(saved);
    }

private:
    int saved;
};

int32_t callFunction(const support::ScriptHost& host, const char16_t* function)
{
    tContent result{};
    KVL_CallFunction(KVL_ContextObject(host.handle()), function, nullptr, &result);
    const int32_t answer = result.tag == kvlInt ? result.data.int32 : -1;
    KVL_ReleaseContent(&result);
    return answer;
}

// Two workers read the input at once. Each line reaches one of them whole, empty ones too, and an
// empty line early on is not the end of the input.
TEST(Console, GivesEachOfTwoReadersWholeLines)
{
    std::vector<std::string> expected;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        expected.push_back(i % 7 == 0 ? ""
                                      : "line " + std::to_string(i) + std::string(i % 13, '.'));
        text += expected.back() + "\n";
    }
    text += "end\nend\n";
    const FedInput input(text);

    support::ScriptHost host;
    ASSERT_TRUE(host.compile("import sys.App\n"
                             "import sys.Server\n"
                             "dim lines[]\n"
                             "dim ended = 0\n"
                             "class R {\n"
                             "  function take() {\n"
                             "    dim line = App.getString()\n"
                             "    while (line != \"end\") {\n"
                             "      lines.pushBack(line)\n"
                             "      line = App.getString()\n"
                             "    }\n"
                             "    ended++\n"
                             "    return 0\n"
                             "  }\n"
                             "}\n"
                             "function finished() { return ended }\n"
                             "function show() {\n"
                             "  for (i = 0, i < lines.count, i++) print(lines[i])\n"
                             "  return lines.count\n"
                             "}\n"
                             "dim r1 = new Server\n"
                             "dim r2 = new Server\n"
                             "r1.singleCall = true\n"
                             "r2.singleCall = true\n"
                             "r1.init(new R, \"take\")\n"
                             "r2.init(new R, \"take\")\n") &&
                host.run())
        << host.error().code;
    // A torn "end" is never seen, so the readers would go on past the end of the input.
    EXPECT_TRUE(support::waitUntil([&] { return callFunction(host, u"finished") == 2; }, 10'000));
    callFunction(host, u"show");
    std::vector<std::string> received = host.output();
    std::ranges::sort(received);
    std::ranges::sort(expected);
    EXPECT_EQ(received, expected);
}

} // namespace

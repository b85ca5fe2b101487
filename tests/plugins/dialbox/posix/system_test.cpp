#include "engine/core/scope_guard.h"
#include "platform/environment.h"
#include "tests/plugins/common/manual.h"
#include "tests/plugins/dialbox/modem_fixture.h"
#include "tests/support/files.h"
#include "tests/support/posix/command.h"

#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dialbox {

void replaceBrowser(const support::TempFolder& folder)
{
    const std::string script = "#!/bin/sh\necho \"$@\" >>'" + folder.write("opened", "") + "'\n";
    chmod(folder.write("xdg-open", script).c_str(), S_IRWXU);
    platform::setEnvironmentVariable(u"PATH", folder.widePath() + u':' +
                                                  platform::environmentVariable(u"PATH").value());
}

namespace {

// Whether running or as a zombie.
bool hasChildren()
{
    siginfo_t info;
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

TEST_F(Modem, OpensTheBrowserEachTimeThePageIsSwitchedOn)
{
    for (const char* choice : {"ON", "ON", "OFF", "ON"})
        plugin.choose("Web Config", choice);
    EXPECT_FALSE(hasChildren());
    EXPECT_TRUE(support::waitUntil([&] {
        return folder.read("opened") == "http://localhost:8084/\nhttp://localhost:8084/\n";
    }));

    plugin.choose("Web Config", "OFF");
    platform::setEnvironmentVariable(u"PATH", u"/nowhere");
    EXPECT_TRUE(ask(getRequest).starts_with("HTTP/1.1 200"));
}

// socat stands for a terminal program on the network. It writes all it has at once and keeps the
// connection open, since the modem takes the end of a client's data for the end of its call. Like
// the other clients here it tries again until the modem listens.
class Socat : public Modem, public testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(, Socat, testing::Bool(),
                         [](auto info) { return info.param ? "userPort" : "acia"; });

TEST_P(Socat, CarriesAllBytesBothWays)
{
    if (GetParam())
        useUserPort();
    const std::string bytes = allBytes();
    const std::string reversed(bytes.rbegin(), bytes.rend());
    const support::Command socat(
        {"socat", "-,ignoreeof",
         "TCP:127.0.0.1:" + std::to_string(modemPort) + ",retry=300,interval=0.1"},
        bytes);
    unsent = reversed;
    EXPECT_TRUE(runUntil([&] {
        return std::min(heard.size(), socat.output().size()) >= bytes.size();
    })) << socat.errors();
    EXPECT_EQ(heard, bytes);
    EXPECT_EQ(socat.output(), reversed);
}

TEST_F(Modem, LeavesTheProgramNoDescriptorOfTheHost)
{
    const int inheritable = open("/dev/null", O_RDONLY);
    startProgram(peerProgram(), "handles");
    EXPECT_EQ(hearReport(), "0 1 2 !");
    close(inheritable);
}

TEST_F(Modem, LeavesNoProcessBehind)
{
    startProgram(peerProgram(), "arguments");
    hearReport();
    EXPECT_TRUE(runUntil([] { return !hasChildren(); }));

    startProgram(peerProgram(), "stubborn");
    hearReport();
    EXPECT_TRUE(hasChildren());
    plugin.deinitialize();
    EXPECT_FALSE(hasChildren());
}

TEST_F(Modem, GivesTheProgramDefaultSignalsAndFindsItAlongThePath)
{
    const auto previous = signal(SIGTERM, SIG_IGN);
    startProgram("sh", R"(-c "sh -c 'kill $$' 2>&-; echo -n $?!")");
    EXPECT_TRUE(hearReport().ends_with("143!"));
    signal(SIGTERM, previous);
}

// The lines of the page that talk to the page of a running modem.
std::string pageRequests()
{
    std::istringstream examples(manual::shellExamples("dialbox.md"));
    std::string requests;
    for (std::string line; std::getline(examples, line);) {
        if (line.starts_with("curl "))
            requests += line + "\n";
    }
    return requests;
}

TEST_F(Modem, DoesWhatItsManualSays)
{
    const support::CurrentFolder inside(folder.path());
    plugin.choose("Web Config", "ON");
    support::Command shell({"sh", "-c", pageRequests() + "echo done >&2"});
    ASSERT_TRUE(runUntil([&] { return shell.errors().ends_with("done\n"); }));

    unsent = "hello!";
    EXPECT_EQ(hearReport(), "hello!");
}

// The page's examples start a modem of their own, which the page then shows as they have set it.
TEST(ModemManual, StartsAModemThatTheExamplesSetUp)
{
    const support::TempFolder home;
    const std::u16string path = platform::environmentVariable(u"PATH").value();
    const TScopeExit restorePath([&] { platform::setEnvironmentVariable(u"PATH", path); });
    replaceBrowser(home);
    manual::makeSourceTree(home.path());

    const std::string script =
        "cd '" + home.path() + "' && export HOME=\"$PWD\" && " + "trap 'kill $!' EXIT && set -e\n" +
        manual::shellExamples("dialbox.md") + "curl -sS http://localhost:8084/\n";
    const support::CommandResult result = support::run({"sh", "-c", script});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.output.find("/bin/cat"), std::string::npos) << result.output;
    EXPECT_EQ(home.read("opened"), "http://localhost:8084/\n");
}

TEST_F(Modem, PageIsTidy)
{
    const std::string reply = ask(getRequest);
    const auto result = support::run({"tidy", "-q", "-e"}, reply.substr(reply.find("<!DOCTYPE")));
    EXPECT_EQ(result.exitCode, 0) << result.errors;
}

} // namespace
} // namespace dialbox

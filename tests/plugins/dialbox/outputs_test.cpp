/*
 * Follows bytes between the terminal and what the modem connects it to, which is a network client
 * or a program started through the page. The byte tests run once for each serial device, the
 * others on the ACIA. Programs are played by modem_peer, whose reports end in an exclamation mark
 * that hearReport waits for.
 */
#include "platform/environment.h"
#include "platform/path.h"
#include "tests/plugins/dialbox/modem_fixture.h"

#include <filesystem>

namespace dialbox {
namespace {

enum class Device { acia, userPort };

struct EitherDevice : Modem, testing::WithParamInterface<Device> {
    EitherDevice()
    {
        // The base constructor has already loaded the module and set its port, so the settings can
        // be changed here.
        if (GetParam() == Device::userPort)
            useUserPort();
    }

    const std::string bytes = allBytes();
};

INSTANTIATE_TEST_SUITE_P(, EitherDevice, testing::Values(Device::acia, Device::userPort),
                         [](auto info) {
                             return info.param == Device::acia ? "acia" : "userPort";
                         });

TEST_P(EitherDevice, CarriesAllBytesToAndFromAClient)
{
    // The two directions carry different data, so bytes that turned back on the way would not pass
    // for the right ones.
    const std::string reversed(bytes.rbegin(), bytes.rend());
    Client client = connect(modemPort);
    client.send(bytes);
    unsent = reversed;
    EXPECT_TRUE(runUntil([&] {
        // The poll is what fills received, so it comes before the sizes are compared.
        return client.poll() && std::min(client.received.size(), heard.size()) >= bytes.size();
    }));
    EXPECT_EQ(heard, bytes);
    EXPECT_EQ(client.received, reversed);
}

TEST_P(EitherDevice, CarriesAllBytesToAndFromAProgram)
{
    startProgram(peerProgram(), "echo");
    unsent = bytes;
    EXPECT_TRUE(runUntil([&] { return heard.size() >= bytes.size(); }));
    EXPECT_EQ(heard, bytes);
}

TEST_F(Modem, ServesOneClientForEachOpening)
{
    // Sent before there is a client, the text is held and reaches the first one that connects.
    unsent = "early";
    ASSERT_TRUE(runUntil([&] { return unsent.empty(); }));
    Client client = connect(modemPort);
    ASSERT_TRUE(runUntil([&] { return client.poll() && client.received == "early"; }));
    EXPECT_FALSE(Client().connect(modemPort));

    client.socket.close();
    // With the client gone the modem still takes what the terminal sends, but it lets in no new
    // client.
    unsent = allBytes();
    ASSERT_TRUE(runUntil([&] { return unsent.empty(); }));
    EXPECT_FALSE(Client().connect(modemPort));

    // Posting the form opens the output anew even when it holds no fields.
    ask(postRequest("/output.conf", {}));
    EXPECT_TRUE(connect(modemPort).poll());
}

TEST_F(Modem, GivesTheProgramItsArgumentsAndFewVariables)
{
    // Quotes group and may be empty, and a backslash escapes only before a quote or within a run
    // that leads to one: c\d stays, "e\\" gives e\. No shell expands $HOME or the star.
    startProgram(peerProgram(), R"(arguments  "a b" "" c\d "e\\" \"f\\\" $HOME;* é)");
    EXPECT_EQ(hearReport(), R"([a b][][c\d][e\]["f\"][$HOME;*][é]!)");

    platform::setEnvironmentVariable(u"COMSPEC", u"passed");
    platform::setEnvironmentVariable(u"KORVANE_SECRET", u"kept");
    startProgram(peerProgram(), "variables X_C64_MODEM COMSPEC KORVANE_SECRET");
    // The modem sets the first variable itself, passes on the second and withholds the third.
    EXPECT_EQ(hearReport(), "[YES][passed][unset]!");

    startProgram(peerProgram(), "complain");
    EXPECT_EQ(hearReport(), "error!");
}

TEST_F(Modem, StartsTheProgramInItsFolder)
{
    const std::string home = folder.makeFolder("with blank");
    const std::string program = folder.path("with blank/my peer.exe");
    std::filesystem::copy_file(peerProgram(), program);

    // The program is named by full path, by a path from the current folder and by its bare name.
    // The file must come out in the program's folder each time.
    const Fields foldersAndPaths = {
        {folder.path(), program}, {folder.path(), "with blank/my peer.exe"}, {home, "my peer.exe"}};
    for (const auto& [current, path] : foldersAndPaths) {
        const support::CurrentFolder inside(current);
        startProgram(path, "locate file");
        EXPECT_EQ(hearReport(), folder.path("with blank/file") + '!') << path;
    }
}

TEST_F(Modem, OutlivesProgramsThatFail)
{
    // In turn: one that does not exist, one that ends at once, one that closes its input and one
    // that never reads it.
    const Fields programs = {{folder.path("missing"), ""},
                             {peerProgram(), "arguments"},
                             {peerProgram(), "deaf"},
                             {peerProgram(), "stubborn"}};
    for (const auto& [path, arguments] : programs) {
        SCOPED_TRACE(arguments);
        startProgram(path, arguments);
        // The missing program has no arguments here, and nothing to report.
        if (!arguments.empty())
            hearReport();

        Client client = connect(modemPort);
        unsent = "still here";
        ASSERT_TRUE(runUntil([&] { return client.poll() && client.received == "still here"; }));
    }
}

} // namespace
} // namespace dialbox

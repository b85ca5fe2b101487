#include "plugins/dialbox/outputs/message_tcp_server.h"
#include "tests/plugins/dialbox/modem_fixture.h"
#include "tests/support/files.h"
#include "tests/support/posix/command.h"

namespace dialbox {
namespace {

using Clock = std::chrono::steady_clock;

// The page's command that makes the certificate and the key.
std::string keyPairCommand()
{
    const std::string page = support::readFile(KORVANE_SOURCE_DIR "/docs/plugins/dialbox.md");
    const size_t start = page.find("openssl req");
    return page.substr(start, page.find('\n', start) - start);
}

// A modem that has found the two files in its current folder.
class TlsModem : public Modem {
protected:
    TlsModem()
    {
        const support::CommandResult made = support::run({"sh", "-c", keyPairCommand()});
        EXPECT_EQ(made.exitCode, 0) << made.errors;
        machine.takeTexts();
        listenOn(plugin, modemPort);
        EXPECT_EQ(machine.takeTexts(),
                  std::vector{"Modem port " + std::to_string(modemPort) + ": TLS"});

        // s_client tries only once, so the modem has to be listening first.
        EXPECT_TRUE(runUntil([] { return true; }));
    }

    // Trusts the certificate that the page made, and no other.
    support::Command tlsClient(std::string_view input)
    {
        return support::Command({"openssl", "s_client", "-quiet", "-verify_return_error", "-CAfile",
                                 "cert.pem", "-connect", "127.0.0.1:" + std::to_string(modemPort)},
                                input);
    }

    const support::CurrentFolder inside{folder.path()};
};

TEST_F(TlsModem, CarriesBytesBothWaysAndSaysWhenItEnds)
{
    support::Command client = tlsClient("from the client!");
    unsent = "from the computer";
    EXPECT_EQ(hearReport(), "from the client!");
    EXPECT_TRUE(runUntil([&] { return client.output() == "from the computer"; }))
        << client.errors();

    // The client can tell the end of the call from a connection cut by someone else.
    plugin.deinitialize();
    const support::CommandResult ended = client.finish();
    EXPECT_EQ(ended.exitCode, 0) << ended.errors;
}

TEST_F(TlsModem, DropsAClientThatStallsAndServesTheNext)
{
    // A plain client says nothing that TLS understands, and is dropped at once.
    Client plain = connect(modemPort);
    plain.send("hello?\r\n");
    EXPECT_TRUE(runUntil([&] { return !plain.poll(); }));
    EXPECT_EQ(plain.received, "");

    // Half a ClientHello keeps the handshake waiting, and the next client waits its turn.
    Client stalled = connect(modemPort);
    const Clock::time_point connected = Clock::now();
    stalled.send("\x16\x03\x01");
    const support::Command client = tlsClient("next!");
    EXPECT_TRUE(runUntil([&] { return !stalled.poll(); }));
    EXPECT_GE(Clock::now() - connected, CMessageTcpServer::handshakeTime);
    EXPECT_EQ(hearReport(), "next!") << client.errors();
}

} // namespace
} // namespace dialbox

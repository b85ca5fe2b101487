#include "engine/core/encoding.h"
#include "plugins/dialbox/outputs/socket_ssl.h"
#include "tests/support/posix/command.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

namespace dialbox {
namespace {

struct Tls : testing::Test {
    Tls() { EXPECT_TRUE(listener.listen(address) && listener.localAddress(address)); }

    void makeKeyPair(const std::string& keyFile, const std::string& protection = "-noenc")
    {
        const auto result = support::run(
            {"sh", "-c",
             "openssl req -x509 -newkey ed25519 -subj /CN=localhost -out cert.pem -keyout " +
                 keyFile + ' ' + protection});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }

    bool acceptClient()
    {
        platform::Endpoint peer;
        return listener.select(listener.readable, support::patienceMs * int64_t{1000}) > 0 &&
               listener.accept(server, peer);
    }

    const support::TempFolder folder;
    const support::CurrentFolder inside{folder.path()};
    platform::Endpoint address = {.host = {127, 0, 0, 1}};
    plugin::TSocket listener;
    tSslContext context;
    TSocketSSL server;
};

TEST_F(Tls, TalksToARealClientAndSurvivesItsEnd)
{
    makeKeyPair("prov.pem");
    ASSERT_TRUE(context.loadCertificates());
    {
        support::Command client({"openssl", "s_client", "-quiet", "-verify_return_error", "-CAfile",
                                 "cert.pem", "-connect",
                                 "127.0.0.1:" + std::to_string(address.port)},
                                "ping");
        ASSERT_TRUE(acceptClient());
        ASSERT_TRUE(server.attach(context)) << client.errors();

        uint8_t bytes[16];
        EXPECT_EQ(asText({bytes, server.recv(bytes).count}), "ping");
        EXPECT_EQ(server.send(asBytes("pong")).count, 4u);
        EXPECT_TRUE(support::waitUntil([&] { return client.output() == "pong"; }));
    }
    EXPECT_TRUE(support::waitUntil([&] { return !server.send(asBytes("gone?")).done(); }));
    EXPECT_FALSE(server.send(asBytes("gone")).done());
}

TEST_F(Tls, RefusesAPeerThatLeavesOrSpeaksPlainly)
{
    makeKeyPair("prov.pem");
    ASSERT_TRUE(context.loadCertificates());
    for (const std::string_view greeting : {"", "GET / HTTP/1.1\r\n\r\n"}) {
        platform::Socket client;
        ASSERT_TRUE(client.open(address.family, platform::Protocol::tcp) &&
                    client.connect(address));
        ASSERT_TRUE(acceptClient());
        client.sendAll(asBytes(greeting));
        client.close();
        EXPECT_FALSE(server.attach(context));
        EXPECT_EQ(ERR_peek_error(), 0u);
    }
}

TEST_F(Tls, RefusesAMissingLockedOrForeignKey)
{
    EXPECT_FALSE(context.loadCertificates());
    makeKeyPair("prov.pem", "-passout pass:secret");
    EXPECT_FALSE(context.loadCertificates());
    makeKeyPair("prov.pem");
    makeKeyPair("other.pem");
    EXPECT_FALSE(context.loadCertificates());
    EXPECT_FALSE(server.attach(context));
    EXPECT_EQ(ERR_peek_error(), 0u);
}

} // namespace
} // namespace dialbox

#include "engine/core/encoding.h"
#include "plugins/dialbox/outputs/message_tcp_server.h"
#include "plugins/dialbox/outputs/socket_ssl.h"
#include "tests/support/loopback.h"
#include "tests/support/posix/command.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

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
        ASSERT_TRUE(server.attach(context));
        ASSERT_EQ(server.handshake(), platform::IoStatus::done) << client.errors();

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
        ASSERT_TRUE(server.attach(context));
        EXPECT_EQ(server.handshake(), platform::IoStatus::failed);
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

// Stands in for the hub.
struct Heard : IStreamSend {
    void send(IStreamRecv&, std::span<const uint8_t> bytes) override { text += asText(bytes); }

    std::string text;
};

// Numbered, and long enough that records end within lines.
std::string numberedLine(int number)
{
    return std::to_string(number) + ':' + std::string(1000, static_cast<char>('a' + number % 26)) +
           '\n';
}

// A client of the library's own that reads nothing until it is told to, through a small window.
struct SlowReader {
    explicit SlowReader(uint16_t port)
    {
        const int windowBytes = 4096;
        const timeval patience{.tv_sec = support::patienceMs / 1000, .tv_usec = 0};
        EXPECT_TRUE(socket.open(platform::AddressFamily::ipv4, platform::Protocol::tcp));
        const auto native = static_cast<int>(socket.native());
        EXPECT_EQ(setsockopt(native, SOL_SOCKET, SO_RCVBUF, &windowBytes, sizeof windowBytes), 0);
        EXPECT_EQ(setsockopt(native, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience), 0);
        EXPECT_TRUE(socket.connect(support::loopback(port)));
        SSL_set_fd(session.get(), native);
        reader = std::thread([this] { read(); });
    }

    ~SlowReader() { reader.join(); }

    // The first record goes out in two parts, and the server is polled between them.
    void greetInParts()
    {
        BIO* const socketBio = SSL_get_rbio(session.get());
        SSL_set0_wbio(session.get(), BIO_new(BIO_s_mem()));
        EXPECT_EQ(SSL_write(session.get(), "hello", 5), 5);
        char* data = nullptr;
        const std::string record(data, BIO_get_mem_data(SSL_get_wbio(session.get()), &data));
        BIO_up_ref(socketBio);
        SSL_set0_wbio(session.get(), socketBio);

        // The server's session tickets tell that its side of the handshake is over.
        EXPECT_GT(socket.wait(socket.readable, support::patienceMs * int64_t{1000}), 0);
        const size_t part = 3;
        EXPECT_EQ(socket.sendAll(asBytes(record.substr(0, part))), platform::IoStatus::done);
        halfSent = true;
        EXPECT_TRUE(support::waitUntil([&] { return halfPolled.load(); }));
        EXPECT_EQ(socket.sendAll(asBytes(record.substr(part))), platform::IoStatus::done);
    }

    void read()
    {
        EXPECT_EQ(SSL_connect(session.get()), 1);
        greetInParts();
        EXPECT_TRUE(support::waitUntil([&] { return mayRead.load(); }));
        char bytes[4096];
        size_t count = 0;
        while (!text.ends_with("end\n") &&
               SSL_read_ex(session.get(), bytes, sizeof bytes, &count) == 1)
            text.append(bytes, count);
        finished = true;
    }

    platform::Socket socket;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{SSL_CTX_new(TLS_client_method()),
                                                              SSL_CTX_free};
    std::unique_ptr<SSL, decltype(&SSL_free)> session{SSL_new(context.get()), SSL_free};
    std::atomic<bool> halfSent = false;
    std::atomic<bool> halfPolled = false;
    std::atomic<bool> mayRead = false;
    std::atomic<bool> finished = false;
    std::string text;
    std::thread reader;
};

// Records arrive in parts. Bytes may be dropped for a client without room, but never half a record
// that has been begun.
TEST_F(Tls, ServerTakesRecordsInPartsAndDropsOnlyWholePieces)
{
    makeKeyPair("prov.pem");
    Heard hub;
    const uint16_t port = support::freePort();
    CMessageTcpServer server(hub, support::loopback(port), false, Transport::tlsWhenCertified);
    ASSERT_TRUE(server.offersTls());
    server.poll();

    SlowReader client(port);
    ASSERT_TRUE(support::waitUntil([&] {
        const bool afterHalf = client.halfSent;
        EXPECT_EQ(server.poll(), StreamState::open);
        client.halfPolled = afterHalf;
        return hub.text == "hello";
    }));
    constexpr int lineCount = 5000;
    for (int number = 0; number < lineCount; ++number) {
        server.queue(asBytes(numberedLine(number)));
        server.poll();
    }
    client.mayRead = true;
    EXPECT_TRUE(support::waitUntil([&] {
        server.queue(asBytes("end\n"));
        return server.poll() == StreamState::open && client.finished;
    }));

    std::istringstream lines(client.text);
    int previous = -1;
    for (std::string line; std::getline(lines, line) && line != "end";) {
        const int number = std::stoi(line);
        ASSERT_EQ(line + '\n', numberedLine(number)) << "after " << previous;
        ASSERT_GT(number, previous);
        previous = number;
    }
    EXPECT_TRUE(client.text.starts_with(numberedLine(0)));
    EXPECT_LT(client.text.size(), lineCount * numberedLine(0).size())
        << "the window was never full";
}

} // namespace
} // namespace dialbox

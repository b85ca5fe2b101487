/*
 * Tests the script's Socket against socat, a separate program that echoes on the loopback
 * interface. Each test starts it on a free port, runs a script through run(), and compares the
 * printed text with the expected one. The TCP test waits for the listener before its script
 * starts, while the UDP script repeats its datagram until an answer comes.
 */
#include "tests/engine/system/script_run.h"
#include "tests/support/loopback.h"
#include "tests/support/posix/command.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace {

std::string run(const std::string& script)
{
    return support::runScript("import sys.Socket\nimport sys.SocketAddress\n" + script);
}

// socat echoes what it hears, on a connection of its own for each client.
TEST(Socat, EchoesOverTcpOnIpv6)
{
    const uint16_t port = support::freePort();
    const support::Command echo(
        {"socat", "TCP6-LISTEN:" + std::to_string(port) + ",bind=[::1],fork", "PIPE"});
    platform::Endpoint at{.family = platform::AddressFamily::ipv6, .port = port};
    at.host[15] = 1;
    // The probe takes up a connection of its own; the fork option keeps socat listening
    // afterwards, so the script can still connect.
    ASSERT_TRUE(support::waitUntil([&] {
        platform::Socket probe;
        return probe.open(at.family, platform::Protocol::tcp) && probe.connect(at);
    }));
    EXPECT_EQ(run("dim s = new Socket(\"ipv6\")\n"
                  "s.open(\"tcp\")\n"
                  "print(s.connect(new SocketAddress(\"::1\", " +
                  std::to_string(port) +
                  ")), s.send(\"echo\".asMultibyte, 1000))\n"
                  "print(s.recv(100, 5000).asString)\n"),
              "1,1\necho\n");
}

// The script sends until socat is there to answer.
TEST(Socat, EchoesDatagramsOnIpv4)
{
    const std::string port = std::to_string(support::freePort());
    const support::Command echo({"socat", "UDP4-LISTEN:" + port + ",bind=127.0.0.1", "PIPE"});
    // A round waits at most 50 ms for an echo, so 300 rounds give socat up to about 15 s to start.
    EXPECT_EQ(run("dim s = new Socket\n"
                  "s.open(\"udp\")\n"
                  "s.sendToAddress = new SocketAddress(\"127.0.0.1:" +
                  port +
                  "\")\n"
                  "dim answer\n"
                  "for (i = 0, i < 300 && !answer.isBuffer, i++) {\n"
                  "  s.send(\"ping\".asMultibyte)\n"
                  "  answer = s.recv(100, 50)\n"
                  "}\n"
                  "print(answer.asString, s.recvFromAddress.id)\n"),
              "ping,127.0.0.1_" + port + "\n");
}

} // namespace

/*
 * Tests the network side of reelcast from the single control packet up to the loaded plugin.
 * Clients register with a join packet; from then on they receive the Ogg pages as datagrams, and
 * their keys and joystick moves wait in a CNetworkInput until its advance hands them to the host.
 * The stream tests use real sockets on the loopback address, so they keep writing pages or showing
 * pictures until the expected datagrams have come. Where the input itself matters, a second client
 * that joins later proves that everything sent before it has been read.
 */
#include "plugins/reelcast/output/enc_net.h"
#include "tests/plugins/common/reentry.h"
#include "tests/plugins/reelcast/fixture.h"
#include "tests/plugins/reelcast/udp_client.h"

using namespace reelcast;
using support::waitUntil;

namespace {

using Texts = std::vector<std::string>;

TEST(ControlPacket, IsTwelveBytesWithOurMagicVersionAndCommands)
{
    // The first eight bytes are fixed by magic, version and command, so raising any of them by one
    // spoils the packet. The last four carry the argument. A shorter packet is refused, while
    // bytes behind the twelfth are ignored.
    const std::vector<uint8_t> good = controlPacket(Command::joystick, 0x01020304);
    EXPECT_EQ(parseControlPacket(good).value().argument, 0x01020304u);
    EXPECT_FALSE(parseControlPacket(std::span(good).first(11)));

    auto longer = good;
    longer.push_back(0xFF);
    EXPECT_EQ(parseControlPacket(longer).value().command, Command::joystick);

    for (size_t i = 0; i < 8; ++i) {
        auto spoilt = good;
        ++spoilt[i];
        EXPECT_FALSE(parseControlPacket(spoilt)) << i;
    }
}

TEST(LocalAddress, IsANumericHostAndAPortInRange)
{
    EXPECT_EQ(parseLocalAddress(""), platform::Endpoint{.port = 34500});
    EXPECT_EQ(parseLocalAddress(":4000"), platform::Endpoint{.port = 4000});
    EXPECT_EQ(parseLocalAddress("127.0.0.1"), loopback(34500));
    EXPECT_EQ(parseLocalAddress("127.0.0.1:65535"), loopback(0));
    // Host names are not looked up. The long number is 4000 above 2 to the power of 32, so
    // arithmetic that overflowed in 32 bits would take it for port 4000.
    for (const char* text : {"localhost", "localhost:4000", ":65536", ":4294971296", ":-1"})
        EXPECT_FALSE(parseLocalAddress(text)) << text;
}

TEST(ClientList, HearsOnlyRegisteredClients)
{
    // Static because sendKey is a plain function pointer and its lambda can capture nothing;
    // cleared because it outlives a run of the test.
    static std::vector<int> keys;
    keys.clear();
    tPluginHost host{};
    host.sendKey = [](int key, int) {
        keys.push_back(key);
        return 0;
    };

    CNetworkInput input;
    CClientList clients(input);
    const auto client = loopback(5000);
    // The same port on another host, so clients must be told apart by the whole address.
    const auto samePort = loopback(5000, 2);

    // Key 1 comes before its sender has joined, key 3 from an address that never joins and key 5
    // after its sender has left. Key 4 counts although its sender is not admitted yet, and it is
    // still delivered after that client leaves.
    clients.receive(client, controlPacket(Command::key, 1));
    clients.receive(client, controlPacket(Command::join));
    clients.receive(client, controlPacket(Command::join));
    clients.receive(samePort, controlPacket(Command::join));
    clients.receive(samePort, controlPacket(Command::key, 2));
    clients.receive(samePort, controlPacket(Command::leave));
    clients.receive(loopback(5001), controlPacket(Command::key, 3));
    clients.receive(client, controlPacket(Command::key, 4));
    EXPECT_EQ(clients.begin(), clients.end());
    // A join first makes a newcomer, who is not yet in the list. Admitting moves it there and
    // reports it once, even though it joined twice.
    EXPECT_EQ(clients.admitNewcomers(), std::vector{client});
    EXPECT_EQ(clients.admitNewcomers(), std::vector<platform::Endpoint>{});
    EXPECT_EQ(std::vector(clients.begin(), clients.end()), std::vector{client});

    clients.receive(client, controlPacket(Command::leave));
    clients.receive(client, controlPacket(Command::key, 5));
    EXPECT_EQ(clients.begin(), clients.end());

    input.advance(10000, host);
    EXPECT_EQ(keys, std::vector{4});
}

TEST_F(Reelcast, NetworkInputTakesEachFieldFromItsBits)
{
    load(); // The host takes a callback to come from the plugin that it called last.
    CNetworkInput input;
    // The low 24 bits are the key, 0xFEDCBA being 16702650, and the top bit says whether it is
    // pressed. Bit 30 asks for a release one step later, which is why key 65 turns up again in the
    // second advance. A joystick packet is two unsigned halves of 16 bits.
    input.add({Command::key, 0x80FEDCBA});
    input.add({Command::key, 0x7F000041});
    input.add({Command::joystick, 0xFFFF8001});
    input.advance(10000, machine.hostRecord);
    EXPECT_EQ(machine.takeCalls(),
              (Texts{"sendKey(16702650, 1)", "sendKey(65, 0)", "sendJoystick(65535, 32769)"}));
    input.advance(10000, machine.hostRecord);
    EXPECT_EQ(machine.takeCalls(), Texts{"sendKey(65, 0)"});
}

// A host that lets the plugin go in one callback gets none of the packets that were to follow.
TEST(NetworkInput, DeliversNothingOnceDropped)
{
    static CNetworkInput input;
    static std::vector<int> keys;
    tPluginHost host{};
    host.sendKey = [](int key, int) {
        keys.push_back(key);
        // Empties the queue while advance is still working through it; key 2 must then not be
        // sent.
        input.drop();
        return 0;
    };
    input.add({Command::key, 1});
    input.add({Command::key, 2});
    input.advance(10000, host);
    EXPECT_EQ(keys, std::vector{1});
}

// The host may also de-initialise the plugin while it reads the host's variables, as it starts or
// as a recording does. It then hears nothing more from the plugin.
TEST(ReelcastEndedInACallback, CallsBackNoMore)
{
    CReentryHost host;
    emuhost::CPlugin& plugin = host.machine.open("reelcast");
    // Armed before the plugin starts, so the first case ends it during initialisation, which still
    // reports success.
    host.arm("getVariable fps", [&] { plugin.deinitialize(); });
    EXPECT_TRUE(plugin.initialize());
    EXPECT_EQ(host.after, Texts{});

    ASSERT_TRUE(plugin.initialize());
    // Armed again only after a complete start, so this time it is the recording's look at the
    // variable that ends the plugin.
    host.arm("getVariable fps", [&] { plugin.deinitialize(); });
    host.machine.pressKey(emxKeyInsert);
    EXPECT_EQ(host.after, Texts{});
}

TEST(EncNet, CutsEachPieceIntoDatagrams)
{
    const uint16_t port = CUdpClient::freePort();
    CNetworkInput input;
    CEncNet stream("127.0.0.1:" + std::to_string(port), input);
    // Ends the headers without having written any, so the client receives nothing but the pages
    // below.
    stream.endHeaders();
    CUdpClient client;
    client.send(port, Command::join);

    const std::string header = "OggS header";
    // 2060 bytes make pieces of 1020, 1020 and 20. The header travels in a datagram of its own, so
    // a page takes four and the fifth is the next page's header.
    const std::string body = support::noise(2060);
    ASSERT_TRUE(waitUntil([&] {
        stream.writePage(support::asBytes(header), support::asBytes(body));
        return client.received().size() >= 5;
    }));
    Texts first = client.received();
    // More pages may have arrived than the wait asked for.
    first.resize(5);
    EXPECT_EQ(first, (Texts{header, body.substr(0, 1020), body.substr(1020, 1020),
                            body.substr(2040), header}));
}

// Whoever registers gets the stream headers once, and then whole pages, even when the request
// comes between the header and the body of one.
TEST(EncNet, AClientGetsTheStreamHeadersFirstAndThenWholePages)
{
    const Texts headers{"H1", "identification", "H2", "setup"};
    for (const bool betweenHeaderAndBody : {false, true}) {
        const uint16_t port = CUdpClient::freePort();
        CNetworkInput input;
        CEncNet stream("127.0.0.1:" + std::to_string(port), input);
        CUdpClient early;
        // Joins before the first header is written, while the other client joins after the last;
        // both must see the same four pieces first.
        early.send(port, Command::join);
        for (size_t i = 0; i < headers.size(); i += 2)
            stream.writePage(support::asBytes(headers[i]), support::asBytes(headers[i + 1]));
        stream.endHeaders();

        CUdpClient late;
        if (betweenHeaderAndBody)
            late.send(port, support::asBytes("ignored"));
        // With the flag set, seven bytes that are no valid packet lie ahead of this join, so it is
        // the second packet to be read.
        late.send(port, Command::join);
        int page = 0;
        ASSERT_TRUE(waitUntil([&] {
            ++page;
            stream.writePage(support::asBytes("h" + std::to_string(page)),
                             support::asBytes("b" + std::to_string(page)));
            return late.received().size() >= 6;
        }));

        for (CUdpClient* client : {&early, &late}) {
            const Texts& received = client->received();
            ASSERT_GE(received.size(), 6u);
            EXPECT_EQ(Texts(received.begin(), received.begin() + 4), headers);
            // Which page is the late client's first depends on timing. So the test asks for a
            // header and then for the body with the same number: h7 must be followed by b7.
            EXPECT_EQ(received[4].front(), 'h') << betweenHeaderAndBody;
            EXPECT_EQ(received[5], "b" + received[4].substr(1));
        }
        // The early client was there from the start and must not miss a page.
        EXPECT_EQ(early.received()[4], "h1");
    }
}

TEST_F(Reelcast, AClientGetsPagesAndControlsTheMachine)
{
    const uint16_t port = CUdpClient::freePort();
    load("--network-video=127.0.0.1:" + std::to_string(port) + " --no-audio");
    pressInsert();

    CUdpClient player;
    player.send(port, Command::join);
    player.send(port, Command::key, 0xC0000041);
    player.send(port, Command::joystick, 0x00010010);

    // Packets are taken in order, so once this one is served the player's have been read.
    CUdpClient witness;
    witness.send(port, Command::join);
    ASSERT_TRUE(waitUntil([&] {
        showNoise();
        return !witness.received().empty();
    }));
    ASSERT_FALSE(player.received().empty());
    EXPECT_TRUE(player.received().front().starts_with("OggS"));

    // Input is handed over in steps of 10000, so 9999 brings nothing. The next 5000 reach 14999,
    // and the step comes late. The following one counts from there, so another 9999 still bring
    // nothing, and the release arrives with what comes after.
    machine.clock(9999);
    EXPECT_EQ(machine.takeCalls(), Texts{});
    machine.clock(5000);
    EXPECT_EQ(machine.takeCalls(), (Texts{"sendKey(65, 1)", "sendJoystick(1, 16)"}));
    machine.clock(9999);
    EXPECT_EQ(machine.takeCalls(), Texts{});
    machine.clock(1);
    machine.clock(10000);
    EXPECT_EQ(machine.takeCalls(), Texts{"sendKey(65, 0)"});

    // Streaming replaces the file: the host gets no message, and no video is written.
    EXPECT_EQ(machine.takeTexts(), Texts{});
    EXPECT_FALSE(std::filesystem::exists(videoPath));
}

// The host that comes next must not hear what the clients of the one before sent.
TEST_F(Reelcast, DeinitialisingDropsTheInputOnItsWay)
{
    const uint16_t port = CUdpClient::freePort();
    // Sound that is on but never played would hold the pictures back for a while.
    emuhost::CPlugin& plugin =
        load("--network-video=127.0.0.1:" + std::to_string(port) + " --no-audio");
    CUdpClient player;
    player.send(port, Command::join);
    player.send(port, Command::key, 0xC0000041);
    player.send(port, Command::joystick, 0x00010010);
    CUdpClient first;
    first.send(port, Command::join);
    ASSERT_TRUE(waitUntil([&] {
        showNoise();
        return !first.received().empty();
    }));
    // Delivers the press and leaves its release, asked for by bit 30 of 0xC0000041, waiting for
    // the next step.
    machine.clock(10000);
    EXPECT_EQ(machine.takeCalls(), (Texts{"sendKey(65, 1)", "sendJoystick(1, 16)"}));

    // This one waits for the next step, as the release does.
    player.send(port, Command::joystick, 0x00020020);
    CUdpClient witness;
    witness.send(port, Command::join);
    ASSERT_TRUE(waitUntil([&] {
        showNoise();
        return !witness.received().empty();
    }));
    // Both the release of key 65 and the second joystick move are pending here. If they survived,
    // the step after the new start would deliver them.
    plugin.deinitialize();
    ASSERT_TRUE(plugin.initialize());
    machine.clock(10000);
    EXPECT_EQ(machine.takeCalls(), Texts{});
}

} // namespace

/*
 * Plays the computer and the outside world around the loaded modem. Each step clocks the machine
 * and then moves data between the modem and the strings unsent and heard, through the ACIA's
 * registers or a software UART. Clients reach the modem port and the page port over real sockets.
 * The waits here go through runUntil, because the machine gets its cycles from step.
 */
#include "tests/plugins/dialbox/modem_fixture.h"

#include "engine/core/encoding.h"
#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/path.h"
#include "tests/support/loopback.h"

namespace dialbox {
namespace {

constexpr int cyclesPerBit = 821;
// This must stay well below the length of a bit, as the receiver looks at the line once a step and
// needs a look near the middle of each bit.
constexpr int cyclesPerStep = 100;

} // namespace

// Adds a terminating zero, so the block needs room for one byte more than the text.
void storeText(Block& block, size_t offset, std::string_view text)
{
    *std::ranges::copy(text, block.begin() + offset).out = 0;
}

std::string allBytes()
{
    std::string bytes;
    // The quotient shifts the pattern by one every 256 bytes: index 255 gives 255, but index 256
    // gives 1. A lost or doubled run of 256 bytes therefore shows.
    for (int index = 0; index < 1500; ++index)
        bytes += static_cast<char>(index + index / 256);
    return bytes;
}

std::string peerProgram()
{
    const std::u16string self = platform::executablePath();
    const std::u16string_view name = platform::fileNameOf(self);
    // Without a dot, find answers npos and min turns that into an empty suffix.
    const std::u16string_view suffix = name.substr(std::min(name.size(), name.find(u'.')));
    return platform::toUtf8(platform::folderOf(self)) + "modem_peer" + platform::toUtf8(suffix);
}

void listenOn(emuhost::CPlugin& modem, uint16_t port)
{
    // The settings go in by way of a snapshot: save, patch three fields, load again.
    Block block = modem.saveBlock();
    storeLittle<uint32_t>(&block[aciaAt + 4], 0);
    storeText(block, netIpAt, "127.0.0.1");
    storeLittle<uint32_t>(&block[netPortAt], port);
    modem.loadBlock(block);
}

bool Client::connect(uint16_t port)
{
    return socket.open(platform::AddressFamily::ipv4, platform::Protocol::tcp) &&
           socket.connect(support::loopback(port)) && socket.setNonBlocking();
}

void Client::send(std::string_view text)
{
    EXPECT_EQ(socket.sendAll(asBytes(text)), platform::IoStatus::done);
}

bool Client::poll()
{
    uint8_t bytes[4096];
    const platform::IoResult result = socket.receive(bytes);
    received += asText({bytes, result.count});
    // A timeout means that nothing was waiting, so the connection counts as open. No bytes with
    // another status means that it is over.
    return result.count > 0 || result.status == platform::IoStatus::timedOut;
}

Modem::Modem()
    : modemPort(support::freePort()),
      originalPath(platform::environmentVariable(u"PATH").value_or(u""))
{
    // PATH has been saved by now; the destructor puts it back for the tests that follow in this
    // process.
    replaceBrowser(folder);
    listenOn(plugin, modemPort);
}

Modem::~Modem()
{
    platform::setEnvironmentVariable(u"PATH", originalPath);
}

void Modem::step()
{
    machine.clock(cyclesPerStep);
    if (onUserPort)
        stepUserPort();
    else
        stepAcia();
}

void Modem::useUserPort()
{
    EXPECT_TRUE(plugin.choose("RS232 AICA", "OFF") && plugin.choose("RS232 UserPort", "ON"));
    onUserPort = true;
}

void Modem::stepAcia()
{
    const uint8_t status = machine.read(0xDE01);
    // The one status value serves both directions, so a step moves at most one byte each way.
    if (status & 0x08)
        heard += static_cast<char>(machine.read(0xDE00));
    if (status & 0x10 && !unsent.empty()) {
        machine.write(0xDE00, unsent.front());
        unsent.erase(0, 1);
    }
}

// A software UART for eight data bits and one stop bit, with a clock of its own.
void Modem::stepUserPort()
{
    bool level = true;
    if (!unsent.empty()) {
        // Bit 0 is the start bit, bits 1 to 8 the data and bit 9 the stop bit. 'A' (0x41) becomes
        // 0x282 and leaves lowest bit first.
        const unsigned frame = 0x200 | static_cast<uint8_t>(unsent.front()) << 1;
        level = frame >> sendCycles / cyclesPerBit & 1;
        sendCycles += cyclesPerStep;
        if (sendCycles >= 10 * cyclesPerBit) {
            sendCycles = 0;
            unsent.erase(0, 1);
        }
    }
    plugin.call(&emuhost::tExports::setUserPort, emxUserPortRts | (level ? emxUserPortTransmit : 0),
                cyclesPerStep);

    const unsigned received = plugin.call(&emuhost::tExports::getUserPort) & emxUserPortReceive;
    if (receiveCycles == 0 && received)
        return;
    receiveCycles += cyclesPerStep;
    // The window is as wide as a step, so one step a bit falls into it: the start bit is sampled
    // at 500 cycles, the next bit at 1300, the stop bit at 7800.
    const int sinceMiddle = receiveCycles % cyclesPerBit - cyclesPerBit / 2;
    if (sinceMiddle < 0 || sinceMiddle >= cyclesPerStep)
        return;

    const int bit = receiveCycles / cyclesPerBit;
    receivedBits |= received << bit;
    if (bit == 9) {
        EXPECT_TRUE(received) << "no stop bit";
        // The shift drops the start bit and the cast the stop bit. Going idle in mid stop bit
        // leaves time to catch the next start edge.
        heard += static_cast<char>(std::exchange(receivedBits, 0) >> 1);
        receiveCycles = 0;
    }
}

Client Modem::connect(uint16_t port)
{
    Client client;
    EXPECT_TRUE(runUntil([&] { return client.connect(port); }));
    return client;
}

std::string Modem::ask(const std::string& request)
{
    plugin.choose("Web Config", "ON");
    Client browser = connect(pagePort);
    browser.send(request);
    EXPECT_TRUE(
        runUntil([&] { return !browser.poll() || browser.received.ends_with("</html>\n"); }));
    return browser.received;
}

void Modem::startProgram(const std::string& path, const std::string& arguments)
{
    ask(postRequest("/output.conf", {{"file_path", path}, {"file_args", arguments}}));
}

std::string Modem::hearReport()
{
    EXPECT_TRUE(runUntil([&] { return heard.ends_with('!'); })) << heard;
    return std::exchange(heard, {});
}

} // namespace dialbox

/*
 * Tests the module as its host sees it: the record, the settings, the two I/O pages, the interrupt
 * lines, snapshots and the configuration page. The fixture loads the module into a machine, and
 * the tests then act through register accesses, exported calls and sockets. Where time matters,
 * they clock the machine themselves instead of stepping the terminal.
 */
#include "tests/plugins/dialbox/modem_fixture.h"

namespace dialbox {
namespace {

using emuhost::tExports;

// Gives each item as name=selected option/number of options, so one comparison covers names, order
// and state.
std::string describe(const tPluginConfig& config)
{
    std::string text;
    for (const tPluginConfigItem& item : std::span(config.items, config.count))
        text += std::string(item.name) + '=' + item.options[item.selected] + '/' +
                std::to_string(item.optionCount) + ' ';
    return text;
}

TEST_F(Modem, IntroducesItselfAndCanStartAgain)
{
    EXPECT_STREQ(plugin.record.pluginName, "Quarn's ESP8266/UserPort Modem Plugin");
    EXPECT_STREQ(plugin.record.pluginVersion, "1.0");
    EXPECT_EQ(plugin.record.serialDeviceNumber, 8);
    EXPECT_EQ(plugin.record.ignoreFlags, 0u);
    EXPECT_EQ(describe(plugin.settings()),
              "RS232 AICA=ON/2 RS232 UserPort=OFF/2 REU1750 RAM=ON/2 Web Config=OFF/2 ");
    EXPECT_EQ(plugin.call(&tExports::getUserPort), 0xFFFF);
    // The command comes back unchanged even with a null configuration.
    for (const int command :
         std::initializer_list<int>{emxConfigDescribe, emxConfigApply, emxConfigRefresh, 7})
        EXPECT_EQ(plugin.call(&tExports::configuration, command, nullptr), command);
    // That is 512 addresses, two pages of 256.
    EXPECT_EQ(plugin.watched.count(), 0x200u);

    Client client = connect(modemPort);
    plugin.deinitialize();
    EXPECT_TRUE(plugin.watched.none());
    EXPECT_TRUE(support::waitUntil([&] { return !client.poll(); }));

    ASSERT_TRUE(plugin.initialize());
    // The same port answers again, so the settings loaded by the fixture outlast the restart.
    client = connect(modemPort);
    client.send("again!");
    EXPECT_EQ(hearReport(), "again!");
}

TEST_F(Modem, KeepsTheUserPortOffUnderAnOldHost)
{
    plugin.choose("RS232 UserPort", "ON");
    // Saved while the port is on, so that loading it later tries to switch the port on behind the
    // settings.
    const Block withUserPort = plugin.saveBlock();
    plugin.deinitialize();
    // The version changes while the module is down, and the next initialize meets the older host.
    machine.hostRecord.hostVersion = 5;
    ASSERT_TRUE(plugin.initialize());
    EXPECT_EQ(plugin.record.ignoreFlags, 0x10u);

    tPluginConfig config = plugin.settings();
    EXPECT_TRUE(contains(describe(config), "RS232 UserPort=DISABLED/1"));
    // With one option left, index 1 is out of range; applying it must leave the port off.
    config.items[1].selected = 1;
    plugin.call(&tExports::configuration, emxConfigApply, &config);
    EXPECT_EQ(plugin.call(&tExports::getUserPort), 0xFFFF);
    plugin.loadBlock(withUserPort);
    EXPECT_EQ(plugin.call(&tExports::getUserPort), 0xFFFF);
}

TEST_F(Modem, RoutesBothPages)
{
    constexpr uint8_t command = 0x09, reuLow = 0x34, nothing = 0xFF;
    // Both addresses are mirrors: 0xDEFA answers like 0xDE02 and 0xDFE2 like 0xDF02.
    const auto pages = [&] { return std::pair(machine.read(0xDEFA), machine.read(0xDFE2)); };
    machine.write(0xDF02, reuLow);
    EXPECT_EQ(pages(), std::pair(command, reuLow));

    // 57088 is 0xDF00, the unit's own page. There the ACIA covers the unit, and the page it left
    // reads as 0xFF.
    ask(postRequest("/acia.conf", {{"acia_start", "57088"}, {"acia_int", "0"}}));
    EXPECT_EQ(pages(), std::pair(nothing, command));
    machine.write(0xDF00, 'x');
    machine.clock(2080);
    EXPECT_EQ(machine.interruptLines, (std::array{true, false}));

    plugin.choose("RS232 AICA", "OFF");
    // With the ACIA gone the unit shows again, still holding the value written at the start.
    EXPECT_EQ(pages(), std::pair(nothing, reuLow));
    plugin.choose("REU1750 RAM", "OFF");
    EXPECT_EQ(pages(), std::pair(nothing, nothing));
}

// A monitor's reads have all their effects on the ACIA, and none on the expansion unit.
TEST_F(Modem, OnlyTheUnitKnowsReadsWithoutEffects)
{
    const bool& irq = machine.interruptLines[emxLineIrq];
    const bool& nmi = machine.interruptLines[emxLineNmi];
    machine.write(0xDE00, 'x');
    machine.clock(2080);
    ASSERT_TRUE(nmi);
    // The first read reports the interrupt in 0x80 and clears it although it asks for no effects,
    // so the second finds 0x10.
    EXPECT_EQ(machine.read(0xDE01, true), 0x90);
    EXPECT_FALSE(nmi);
    EXPECT_EQ(machine.read(0xDE01, true), 0x10);

    for (const auto& [address, value] : {std::pair{0xDF09, 0xC0}, {0xDF07, 1}, {0xDF08, 0}})
        machine.write(uint16_t(address), uint8_t(value));
    machine.write(0xDF01, 0x90);
    // This read leaves the interrupt standing, so the plain read after it sees 0xD0 once more.
    // That one clears it, and 0x10 remains.
    EXPECT_EQ(machine.read(0xDF00, true), 0xD0);
    EXPECT_TRUE(irq);
    EXPECT_EQ(machine.read(0xDF00), 0xD0);
    EXPECT_FALSE(irq);
    EXPECT_EQ(machine.read(0xDF00), 0x10);
}

// Switched off, the unit keeps its registers but does not watch for the store that starts it.
TEST_F(Modem, AnArmedUnitWaitsWhileSwitchedOff)
{
    machine.variables["cpu_program"] = 0x0800;
    std::ranges::copy(std::array<uint8_t, 3>{0x8D, 0x00, 0xFF}, machine.ram.begin() + 0x0800);
    machine.write(0xDF07, 1);
    machine.write(0xDF08, 0);
    // The command lacks the 0x10 of the 0x90 used in the test above, which started at once. The
    // unit now waits.
    machine.write(0xDF01, 0x80);

    plugin.choose("REU1750 RAM", "OFF");
    machine.clock(100);
    plugin.choose("REU1750 RAM", "ON");
    // The command is unchanged, so the store made while the unit was off did not start it.
    EXPECT_EQ(machine.read(0xDF01), 0x80);
    machine.clock(100);
    EXPECT_EQ(machine.read(0xDF01), 0x10);
}

TEST_F(Modem, PageServesConnectionsInTurnAndForgetsEach)
{
    plugin.choose("Web Config", "ON");
    Client first = connect(pagePort);
    for (int count = 0; count < 2; ++count) {
        // Otherwise the end of the first reply would pass for the second.
        first.received.clear();
        first.send(getRequest);
        ASSERT_TRUE(
            runUntil([&] { return first.poll() && first.received.ends_with("</html>\n"); }));
    }
    // The unfinished request must not become the beginning of the next connection's.
    first.send("PUT /half");
    first.socket.close();
    EXPECT_TRUE(ask(getRequest).starts_with("HTTP/1.1 200"));

    // These two return only because the server hangs up.
    EXPECT_EQ(ask("GET / HTTP/1.1\r\nHost: example.org\r\n\r\n"), forbidden);
    EXPECT_EQ(ask("PUT / HTTP/1.1\r\n\r\n"), "");

    plugin.choose("Web Config", "OFF");
    // One direct attempt is enough, since a refusal is what the test expects.
    EXPECT_FALSE(Client().connect(pagePort));
}

} // namespace
} // namespace dialbox

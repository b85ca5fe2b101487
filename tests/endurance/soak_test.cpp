#include "platform/encoding.h"
#include "platform/environment.h"
#include "tests/plugins/cuebridge/fixture.h"
#include "tests/plugins/dialbox/modem_fixture.h"
#include "tests/support/files.h"
#include "tests/support/loopback.h"
#include "tests/support/process_usage.h"

#include <charconv>
#include <cstdio>

// No test here switches the modem's page on.
void dialbox::replaceBrowser(const support::TempFolder&) {}

namespace {

using emuhost::CMachine;
using emuhost::CPlugin;

constexpr int framesPerMinute = 60 * CMachine::framesPerSecond;
constexpr int scriptsKey = 0x70; // F1

// The short form runs with every build; tools/soak asks for the long one.
int setting(const char16_t* name, int fallback)
{
    const std::string text = platform::toUtf8(platform::environmentVariable(name).value_or(u""));
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

const int minutes = setting(u"KORVANE_SOAK_MINUTES", 3);
const int rounds = setting(u"KORVANE_SOAK_ROUNDS", 20);

struct tUsage {
    int64_t heapBytes = support::heapBytes();
    int handles = support::openHandles();
    int threads = support::runningThreads();
};

// Blocks that the C library keeps for reuse, and a module's first use of a lazily made table, may
// come and go; a leak of even a small block per frame or per load is far beyond this.
constexpr int64_t heapMargin = 256 * 1024;

void expectNoGrowth(const char* what, const tUsage& before)
{
    const tUsage after;
    std::printf("%s: heap %lld -> %lld bytes, handles %d -> %d, threads %d -> %d\n", what,
                static_cast<long long>(before.heapBytes), static_cast<long long>(after.heapBytes),
                before.handles, after.handles, before.threads, after.threads);
    EXPECT_LE(after.heapBytes - before.heapBytes, heapMargin) << what;
    EXPECT_EQ(after.handles, before.handles) << what;
    EXPECT_EQ(after.threads, before.threads) << what;
}

// Counts tenths of emulated seconds, has a setting of its own, carries a block in snapshots, and
// saves and loads the machine from inside an event when F1 is pressed.
constexpr std::string_view script = R"(
    event memSet(address, value)
    event saveSnapshot()
    event loadSnapshot(snapshot)
    event textOut(text)

    dim tenths = 0
    dim level = 0
    dim carried as buffer

    function Calc() {
        tenths++
        dim words[]
        for (at = 0, at < 8, at++) words.pushBack("word " + at + " of " + tenths)
        memSet(0xC000, tenths & 0xFF)
    }

    function EventEmulator(type, key) {
        if (type == 1 && key == 0x70) loadSnapshot(saveSnapshot())
    }

    function Reset() { textOut("level " + level + " after " + tenths) }

    function RequestPluginSnapshot() {
        carried.size = 16 + level
        carried.byte[0] = tenths & 0xFF
        return carried
    }

    function ReceivePluginSnapshot(block) { carried = block }

    function ConfigInit() {
        dim settings[]
        settings[0] = "Level", level, "low", "middle", "high"
        return settings
    }
    function ConfigChanged(choices) { level = choices[0] }
)";

// The options that a user might flip through during an hour, one change a minute.
struct tChoices {
    std::string_view item;
    std::vector<std::string_view> options;
};

const tChoices machineChoices[] = {
    {"Frame Rate", {"12", "6", "3", "25"}},
    {"Video Quality", {"High", "Max", "Low", "Default"}},
    {"REU1750 RAM", {"ON", "OFF"}},
    {"Level", {"low", "middle", "high"}},
};
const tChoices expansionChoices = {"RAM Extension",
                                   {"REU1750 512kB", "REU1750 2MB", "None", "GeoRAM 2MB"}};

void choose(std::span<CPlugin* const> plugins, const tChoices& choices, int round)
{
    const std::string_view option = choices.options[round % choices.options.size()];
    const auto takes = [&](CPlugin* plugin) { return plugin->choose(choices.item, option); };
    EXPECT_TRUE(std::ranges::any_of(plugins, takes)) << choices.item << " " << option;
}

// All five plugins. memvault wants the modem's addresses, so it has a machine to itself.
class Soak : public dialbox::Modem {
protected:
    Soak()
    {
        platform::setEnvironmentVariable(u"XDG_DOCUMENTS_DIR", folder.widePath());
        machine.trace = expansion.trace = emuhost::Trace::off;
        // A literal, since the command line must stay put while the plugins run.
        machine.hostRecord.commandLine = "--script-file soak.kvx";
        for (const char* name : {"reelcast", "loopshot", "cuebridge"})
            plugins.push_back(&machine.load(name));
    }

    void runMinute(int minute)
    {
        for (const tChoices& choices : machineChoices)
            choose(plugins, choices, minute);
        choose(std::span(&memvault, 1), expansionChoices, minute);

        std::array<std::vector<uint8_t>, 2> snapshots;
        for (int frame = 0; frame < framesPerMinute; ++frame) {
            const int second = frame / CMachine::framesPerSecond;
            if (frame % CMachine::framesPerSecond == 0)
                beginSecond(second, snapshots);
            machine.runFrame();
            expansion.runFrame();
        }
    }

    // Five seconds of recording, begun and ended with the Insert key, a conversation every ten
    // seconds, and snapshots saved and loaded by the host and by the script.
    void beginSecond(int second, std::array<std::vector<uint8_t>, 2>& snapshots)
    {
        if (second == 10 || second == 15)
            machine.pressKey(emxKeyInsert);
        if (second % 10 == 5 && second < 40)
            expectConversation();
        if (second == 20)
            snapshots = {machine.saveSnapshot(), expansion.saveSnapshot()};
        if (second == 40) {
            EXPECT_TRUE(machine.loadSnapshot(snapshots[0]));
            EXPECT_TRUE(expansion.loadSnapshot(snapshots[1]));
        }
        if (second == 50)
            machine.pressKey(scriptsKey);
    }

    // A loaded snapshot opens the modem's outputs anew, which ends the call.
    void expectConversation()
    {
        if (!client.poll())
            client = connect(modemPort);
        client.send("ping!");
        EXPECT_EQ(hearReport(), "ping!");
        unsent = "pong!";
        EXPECT_TRUE(runUntil([&] { return client.poll() && client.received.ends_with("pong!"); }));
        client.received.clear();
    }

    const PluginFile scriptFile{"soak.kvx", script};
    std::vector<CPlugin*> plugins{&plugin};
    CMachine expansion;
    CPlugin* memvault = &expansion.load("memvault");
    dialbox::Client client;
};

TEST_F(Soak, AnHourOfEverythingLeavesNothingBehind)
{
    runMinute(0);
    const tUsage before;
    for (int minute = 1; minute < minutes; ++minute)
        runMinute(minute);
    expectNoGrowth("running", before);

    // The script took the last setting and kept counting to the end. Its time runs by the cycles,
    // and a frame has fewer of them than a fiftieth of a second.
    machine.takeTexts();
    machine.reset();
    const std::vector<std::string> texts = machine.takeTexts();
    ASSERT_EQ(texts.size(), 1u);
    int level = -1, tenths = 0;
    ASSERT_EQ(std::sscanf(texts[0].c_str(), "level %d after %d", &level, &tenths), 2) << texts[0];
    EXPECT_EQ(level, (minutes - 1) % 3);
    EXPECT_GT(tenths, minutes * 590);

    // The last recordings were ended.
    EXPECT_TRUE(support::readFile(folder.path("C64_video.ogv")).starts_with("OggS"));
    EXPECT_TRUE(support::readFile(folder.path("C64_animation.gif")).ends_with(';'));
}

// Every plugin is started, put to work and ended, in a machine that goes with it.
void loadAndUnloadAll(uint16_t modemPort)
{
    CMachine machine, expansion;
    machine.trace = expansion.trace = emuhost::Trace::off;
    machine.hostRecord.commandLine = "--script-file soak.kvx";
    dialbox::listenOn(machine.load("dialbox"), modemPort);
    for (const char* name : {"reelcast", "loopshot", "cuebridge"})
        machine.load(name);
    expansion.load("memvault");

    // The recording is still running when the machine goes.
    machine.pressKey(emxKeyInsert);
    for (int frame = 0; frame < 10; ++frame) {
        machine.runFrame();
        expansion.runFrame();
    }
    EXPECT_TRUE(machine.loadSnapshot(machine.saveSnapshot()));
    EXPECT_TRUE(expansion.loadSnapshot(expansion.saveSnapshot()));
}

TEST(SoakLoading, AHundredLoadsLeaveNothingBehind)
{
    const support::TempFolder folder;
    platform::setEnvironmentVariable(u"XDG_DOCUMENTS_DIR", folder.widePath());
    const PluginFile scriptFile{"soak.kvx", script};
    const uint16_t modemPort = support::freePort();

    loadAndUnloadAll(modemPort);
    const tUsage before;
    for (int round = 1; round < rounds; ++round)
        loadAndUnloadAll(modemPort);
    expectNoGrowth("loading", before);
}

} // namespace

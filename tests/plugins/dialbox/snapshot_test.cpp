#include "tests/plugins/common/reentry.h"
#include "tests/plugins/dialbox/modem_fixture.h"

#include <functional>

namespace dialbox {
namespace {

constexpr uint8_t stash = 0x90;
constexpr uint8_t fetch = 0x91;

uint32_t wordAt(const Block& block, size_t offset)
{
    return loadLittle<uint32_t>(&block.at(offset));
}

struct Snapshot : Modem {
    // Moves one byte between $1000 and an address in the first bank of the expansion.
    void transfer(uint8_t command, uint8_t reuPage)
    {
        const uint8_t registers[] = {0x00, 0x10, 0, reuPage, 0, 1, 0};
        for (uint16_t address = 0xDF02; const uint8_t value : registers)
            machine.write(address++, value);
        machine.write(0xDF01, command);
    }

    void store(uint8_t reuPage, uint8_t value)
    {
        machine.ram[0x1000] = value;
        transfer(stash, reuPage);
    }

    uint8_t stored(uint8_t reuPage)
    {
        transfer(fetch, reuPage);
        return machine.ram[0x1000];
    }
};

TEST(FreshModem, SavesTheStoredFormat)
{
    Block expected(2828);
    const std::pair<size_t, uint32_t> words[] = {{0, 0xDE4B7A8A},
                                                 {4, 1},
                                                 {8, 44},
                                                 {20, 3},
                                                 {24, 1064},
                                                 {28, 1100},
                                                 {32, 580},
                                                 {36, 0x1DE00},
                                                 {aciaAt, 0x101C09},
                                                 {aciaAt + 4, 10},
                                                 {aciaAt + 1060, 2080},
                                                 {userPortAt, 1},
                                                 {userPortAt + 4, 821},
                                                 {userPortAt + 16, 1},
                                                 {userPortAt + 20, 8},
                                                 {userPortAt + 28, 0xFFFF},
                                                 {netPortAt, 23}};
    for (const auto& [offset, value] : words)
        storeLittle(&expected[offset], value);
    storeText(expected, netIpAt, "0.0.0.0");

    emuhost::CMachine machine;
    emuhost::CPlugin& plugin = machine.load("dialbox");
    Block block = plugin.saveBlock();
    ASSERT_EQ(block.size(), expected.size());
    EXPECT_EQ(wordAt(block, reuAt + 36), 0x180000u);
    std::fill(&block[reuAt], &block[aciaAt], 0);
    EXPECT_EQ(block, expected);

    Block tooSmall(2827, 0xAA);
    EXPECT_EQ(plugin.call(&emuhost::tExports::pluginSnapshot, 2, tooSmall.data(), 2827), 2828u);
    EXPECT_EQ(tooSmall, Block(2827, 0xAA));

    // A missing buffer has no room, whatever its stated size.
    for (const int kind : {emxSnapshotSave, emxSnapshotLoad})
        EXPECT_EQ(plugin.call(&emuhost::tExports::pluginSnapshot, kind, nullptr, 3000u),
                  kind == emxSnapshotSave ? 2828u : 0u);
}

TEST_F(Snapshot, RestoresRamAndBytesUnderWay)
{
    store(2, 0x22);
    Client client = connect(modemPort);
    client.send(std::string(300, '.') + '!');
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    const Block saved = plugin.saveBlock();
    const size_t heardBefore = heard.size();
    const std::string rest = hearReport().substr(heardBefore);

    store(2, 0x33);
    store(7, 0x77);
    plugin.choose("RS232 AICA", "OFF");
    plugin.loadBlock(saved);
    EXPECT_EQ(plugin.saveBlock(), saved);
    EXPECT_EQ(hearReport(), rest);
    EXPECT_EQ(stored(2), 0x22);
    EXPECT_EQ(stored(7), 0);
    EXPECT_TRUE(runUntil([&] { return !client.poll(); }));

    plugin.choose("REU1750 RAM", "OFF");
    plugin.choose("REU1750 RAM", "ON");
    EXPECT_EQ(stored(2), 0);
}

TEST_F(Snapshot, IgnoresADamagedBlock)
{
    const Block sound = plugin.saveBlock();
    store(1, 0x11);
    const Block before = plugin.saveBlock();
    const auto changes = [&](std::span<const uint8_t> block) {
        plugin.loadBlock(block);
        return plugin.saveBlock() != before;
    };

    const std::pair<size_t, int32_t> damages[] = {{0, 1},
                                                  {4, 0},
                                                  {4, 0x8001},
                                                  {8, -1},
                                                  {12, 1},
                                                  {12, -2000},
                                                  {16, 0x200001},
                                                  {24, 1065},
                                                  {28, -1064},
                                                  {32, 581},
                                                  {36, 0x1DD00},
                                                  {36, 0x2DE00},
                                                  {reuAt + 36, 0x200000},
                                                  {aciaAt + 520, 512},
                                                  {aciaAt + 524, 1},
                                                  {aciaAt + 1044, 513},
                                                  {aciaAt + 1060, -1},
                                                  {userPortAt + 4, -1},
                                                  {userPortAt + 12, 5},
                                                  {userPortAt + 16, 3},
                                                  {userPortAt + 20, 4},
                                                  {userPortAt + 20, 9},
                                                  {userPortAt + 36, 16},
                                                  {userPortAt + 36, -1},
                                                  {userPortAt + 552, 512},
                                                  {userPortAt + 568, 16},
                                                  {userPortAt + 1084, 512},
                                                  {userPortAt + 1088, 1}};
    for (const auto& [offset, value] : damages) {
        Block block = sound;
        storeLittle(&block[offset], value);
        ASSERT_FALSE(changes(block)) << offset << ": " << value;
    }
    for (const auto& [offset, size] :
         {std::pair{netIpAt, 64}, {filePathAt, 256}, {fileArgsAt, 256}}) {
        Block block = sound;
        std::fill_n(&block[offset], size, 'x');
        ASSERT_FALSE(changes(block)) << offset;
    }
    for (const size_t size : {0, 39, 40, 41, 2827})
        ASSERT_FALSE(changes(std::span(sound).first(size))) << size;
    EXPECT_TRUE(changes(sound));
}

TEST_F(Snapshot, SkipsARecordOfAnotherLength)
{
    Block block = plugin.saveBlock();
    storeLittle<uint32_t>(&block[20], 0xFFFF0307);
    storeLittle<uint32_t>(&block[24], 1064 + 3);
    storeLittle<uint32_t>(&block[userPortAt + 4], 3284);
    block.insert(block.begin() + aciaAt, 3, 0xEE);
    machine.write(0xDE02, 0x0B);
    plugin.loadBlock(block);

    EXPECT_EQ(machine.read(0xDE02), 0x0B);
    EXPECT_EQ(wordAt(plugin.saveBlock(), userPortAt + 4), 3284u);
    EXPECT_EQ(wordAt(plugin.saveBlock(), 20), 7u);
}

// The host may switch the unit off, or restore the cartridge, from inside a byte callback. Either
// ends a transfer under way, which must not go on into the cleared or restored image.
TEST(DialboxInMidTransfer, StopsWhenTheImageIsClearedOrRestored)
{
    static std::function<void()> hook;
    static const auto plainRead = emuhost::CMachine().hostRecord.readByte;
    emuhost::CMachine machine;
    machine.hostRecord.readByte = [](uint16_t address, uint8_t* value, int peek) {
        if (!peek && address == 0x1002 && hook)
            std::exchange(hook, {})();
        return plainRead(address, value, peek);
    };
    emuhost::CPlugin& plugin = machine.load("dialbox");
    plugin.choose("REU1750 RAM", "ON");
    const auto move = [&](uint8_t command) {
        const uint8_t registers[] = {0x00, 0x10, 0, 0, 0, 8, 0};
        for (uint16_t address = 0xDF02; const uint8_t value : registers)
            machine.write(address++, value);
        machine.write(0xDF01, command);
    };
    const auto expansion = [&] {
        std::fill_n(&machine.ram[0x1000], 8, 0);
        move(fetch);
        return Block(&machine.ram[0x1000], &machine.ram[0x1008]);
    };
    std::ranges::copy(Block{1, 2, 3, 4, 5, 6, 7, 8}, &machine.ram[0x1000]);

    hook = [&] { plugin.choose("REU1750 RAM", "OFF"); };
    move(stash);
    plugin.choose("REU1750 RAM", "ON");
    EXPECT_EQ(expansion(), Block(8, 0));

    // A state of the unit of another length is skipped, but the image is restored.
    Block emptied = plugin.saveBlock();
    storeLittle<uint32_t>(&emptied[8], 0);
    emptied.erase(emptied.begin() + reuAt, emptied.begin() + aciaAt);
    std::ranges::copy(Block{1, 2, 3, 4, 5, 6, 7, 8}, &machine.ram[0x1000]);
    hook = [&] { plugin.loadBlock(emptied); };
    move(stash);
    EXPECT_EQ(expansion(), Block(8, 0));
}

// A host may also end the plugin from inside a callback of a transfer. The export then returns at
// once, and nothing more reaches the host: not even the modem, which the same call of EMX_Calc
// would run next.
TEST(DialboxEndedInMidTransfer, CallsBackNoMore)
{
    const auto move = [](emuhost::CMachine& machine, uint8_t command) {
        const uint8_t registers[] = {0x00, 0x10, 0, 0, 0, 8, 0};
        for (uint16_t address = 0xDF02; const uint8_t value : registers)
            machine.write(address++, value);
        machine.write(0xDF01, command);
    };
    const struct {
        const char* name;
        const char* at;
        std::function<void(emuhost::CMachine&)> start;
    } cases[] = {
        {"a stash", "readByte 4098", [&](auto& machine) { move(machine, stash); }},
        {"a fetch", "writeByte 4098", [&](auto& machine) { move(machine, fetch); }},
        {"a transfer that the clock starts", "readByte 4098",
         [&](auto& machine) {
             machine.variables["cpu_program"] = 0x0800;
             std::ranges::copy(Block{0x8D, 0x00, 0xFF}, &machine.ram[0x0800]);
             move(machine, 0x80);
             machine.clock(1);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CReentryHost host;
        emuhost::CPlugin& plugin = host.machine.load("dialbox");
        plugin.choose("REU1750 RAM", "ON");
        host.arm(test.at, [&] { plugin.deinitialize(); });
        test.start(host.machine);
        EXPECT_TRUE(host.fired);
        EXPECT_EQ(host.after, std::vector<std::string>{});
        EXPECT_TRUE(plugin.initialize());
    }
}

TEST_F(Snapshot, StartsOnlyTheProgramThatTheUserConfirmed)
{
    const std::string listening = "Modem port " + std::to_string(modemPort) + ": plain TCP";
    const std::vector<std::string> refusal = {
        listening, "Modem program from snapshot not started; confirm it in Web Config"};
    machine.takeTexts();
    Block block = plugin.saveBlock();
    storeText(block, filePathAt, peerProgram());
    storeText(block, fileArgsAt, "arguments foreign");
    for (int count = 0; count < 2; ++count) {
        plugin.loadBlock(block);
        EXPECT_EQ(machine.takeTexts(), refusal);
    }
    EXPECT_TRUE(contains(ask(postRequest("/acia.conf", {})), "arguments foreign"));
    plugin.deinitialize();
    plugin.initialize();
    EXPECT_EQ(machine.takeTexts(), refusal);
    Client client = connect(modemPort);
    client.send("client!");
    EXPECT_EQ(hearReport(), "client!");

    ask(postRequest("/output.conf", {}));
    EXPECT_EQ(hearReport(), "[foreign]!");
    plugin.loadBlock(block);
    EXPECT_EQ(hearReport(), "[foreign]!");
    EXPECT_EQ(machine.takeTexts(), std::vector(2, listening));

    storeText(block, fileArgsAt, "arguments other");
    plugin.loadBlock(block);
    EXPECT_EQ(machine.takeTexts(), refusal);
}

} // namespace
} // namespace dialbox

#include "engine/core/byte_order.h"
#include "tests/plugins/memvault/fixture.h"

namespace {

constexpr size_t headerSize = 24;
constexpr size_t stateSize = 44;

TEST_F(Cartridge, IntroducesItselfAndStartsAfreshEachTime)
{
    EXPECT_STREQ(plugin.record.pluginName, "Quarn's RAM Extension Plugin");
    EXPECT_STREQ(plugin.record.pluginVersion, "1.0");
    EXPECT_EQ(plugin.record.serialDeviceNumber, 8);
    EXPECT_EQ(machine.takeTexts(), Texts{"RAM Extension Activated"});
    int mode = 0, flag = 0;
    EXPECT_EQ(plugin.call(&emuhost::tExports::initCartridge, &mode, &flag), nullptr);

    choose("GeoRAM 2MB");
    put(0xDE00, {1});
    plugin.deinitialize();
    EXPECT_TRUE(plugin.watched.none());
    ASSERT_TRUE(plugin.initialize());
    EXPECT_EQ(plugin.watched.count(), 0x200u);
    EXPECT_EQ(stored(0, 1), Bytes{0});
}

TEST_F(Cartridge, OnlyAChangeOfModeClearsTheRam)
{
    transfer(stash, 0, 0, 3000);
    tPluginConfig config = plugin.settings();
    ASSERT_EQ(config.count, 2u);
    EXPECT_STREQ(config.items[1].name, "RAM Fill Level");
    EXPECT_EQ(config.items[0].selected, 2u);
    for (const uint32_t selected : {2u, 4u, UINT32_MAX}) {
        config.items[0].selected = selected;
        plugin.call(&emuhost::tExports::configuration, emxConfigApply, &config);
        EXPECT_EQ(fillLevel(), "2 KBytes");
    }

    // Without a record there is nothing to describe or apply.
    for (const int command :
         std::initializer_list<int>{emxConfigDescribe, emxConfigApply, emxConfigRefresh, 7})
        EXPECT_EQ(plugin.call(&emuhost::tExports::configuration, command, nullptr), 0);
    EXPECT_EQ(fillLevel(), "2 KBytes");

    machine.takeCalls();
    for (const char* mode : {"GeoRAM 2MB", "None", "REU1750 512kB"})
        choose(mode);
    EXPECT_EQ(fillLevel(), "0 KBytes");
    EXPECT_EQ(machine.takeCalls(),
              (Texts{"removeMemoryWatch(56832, 512)", "addMemoryWatch(56832, 512)"}));
}

TEST_F(Cartridge, GeoRamShowsOnePageAtATime)
{
    choose("GeoRAM 2MB");
    put(0xDFFF, {0x85});
    put(0xDFFE, {0x42});
    put(0xDE10, {0xAB});
    EXPECT_EQ(peek(0xDFFE, 2), (Bytes{0xFF, 0xFF}));
    put(0xDF00, {3});
    EXPECT_EQ(machine.read(0xDE10), 0);
    put(0xDF00, {2});
    EXPECT_EQ(machine.read(0xDE10), 0xAB);

    // Pages 0 to 3 of block 5 lie between those that were selected.
    const Bytes block = plugin.saveBlock();
    ASSERT_EQ(block.size(), headerSize + 0x400);
    EXPECT_EQ(loadLittle<uint32_t>(&block[20]), 0x14000u);
    EXPECT_EQ(block[headerSize + 0x210], 0xAB);
}

TEST_F(Cartridge, GeoRamSavesWhatWasWrittenBeforeAnyPageWasChosen)
{
    choose("GeoRAM 2MB");
    put(0xDEFF, {7});
    const Bytes block = plugin.saveBlock();
    choose("None");
    plugin.loadBlock(block);
    EXPECT_EQ(machine.read(0xDEFF), 7);
}

TEST_F(Cartridge, SavesItsRegistersAndTheUsedRam)
{
    const auto saveInto = [&](size_t size) {
        Bytes block(size);
        return plugin.call(&emuhost::tExports::pluginSnapshot, emxSnapshotSave, block.data(),
                           uint32_t(size));
    };
    EXPECT_EQ(saveInto(67), 68u);
    EXPECT_EQ(saveInto(68), 0u);

    put(0x1000, {0xAA, 0xBB});
    transfer(stash, 0x1000, 0x030201, 2);
    EXPECT_EQ(saveInto(69), 70u);

    // A missing buffer has no room, whatever its stated size.
    for (const int kind : {emxSnapshotSave, emxSnapshotLoad})
        EXPECT_EQ(plugin.call(&emuhost::tExports::pluginSnapshot, kind, nullptr, 100u),
                  kind == emxSnapshotSave ? 70u : 0u);

    Bytes expected = {0x89, 0x7A, 0x4B, 0xDE, 2, 0, 0, 0, 0, 0,    0,
                      0,    44,   0,    0,    0, 2, 0, 0, 0, //
                      1,    2,    3,    0,                   //
                      0x10, 0x90, 0x00, 0x10, 1, 2, 3, 2, 0, 0x1F, 0x3F};
    expected.resize(headerSize + 32, 0xFF);
    for (const uint8_t byte : {2, 0x10, 1, 0, 3, 2, 3, 0, 0x10, 0x40, 0x1F, 0x3F, 0xAA, 0xBB})
        expected.push_back(byte);
    EXPECT_EQ(plugin.saveBlock(), expected);

    transfer(stash, 0x1000, 0x030200, 2);
    plugin.loadBlock(expected);
    EXPECT_EQ(plugin.saveBlock(), expected);
    EXPECT_EQ(stored(0x030200, 3), (Bytes{0, 0xAA, 0xBB}));
}

TEST_F(Cartridge, SkipsAStateOfAnotherLength)
{
    put(0, {1, 2});
    transfer(stash, 0, 0x10, 2);
    Bytes block = plugin.saveBlock();
    block.insert(block.begin() + headerSize, 0xEE);
    storeLittle<uint32_t>(&block[12], stateSize + 1);

    plugin.loadBlock(block);
    EXPECT_EQ(peek(length, 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(stored(0x10, 2), (Bytes{1, 2}));
}

TEST_F(Cartridge, IgnoresADamagedBlock)
{
    transfer(stash, 0, 0x100, 16);
    const Bytes sound = plugin.saveBlock();
    choose("GeoRAM 2MB");
    put(0xDE00, {9});
    const Bytes before = plugin.saveBlock();

    const std::pair<size_t, uint32_t> damages[] = {
        {0, 0},    {4, 4},         {12, 45},         {12, 0xFFFFFFE8},           {16, 17},
        {16, ~0u}, {20, 0x1FFFF1}, {20, 0xFFFFFFF8}, {headerSize + 36, 0x200000}};
    for (const auto& [offset, value] : damages) {
        Bytes block = sound;
        storeLittle(&block[offset], value);
        plugin.loadBlock(block);
        ASSERT_EQ(plugin.saveBlock(), before) << value << " at " << offset;
    }
    for (size_t size = 0; size < sound.size(); ++size) {
        plugin.loadBlock(std::span(sound).first(size));
        ASSERT_EQ(plugin.saveBlock(), before) << "cut to " << size;
    }
}

} // namespace

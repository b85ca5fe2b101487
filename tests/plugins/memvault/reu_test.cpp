#include "engine/core/byte_order.h"
#include "tests/plugins/memvault/fixture.h"

#include <functional>
#include <set>

namespace {

using Reu = Cartridge;

TEST_F(Reu, PowersOnWithRepeatingRegisters)
{
    Bytes expected = {0x10, 0x10, 0, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0x1F, 0x3F};
    expected.resize(32, 0xFF);
    put(0xDF0B, {1});
    put(0xDE00, {1});
    EXPECT_EQ(peek(0xDF00, 32), expected);
    EXPECT_EQ(peek(0xDFE0, 32), expected);
    EXPECT_EQ(machine.read(0xDE00), 0xFF);

    // Until the bank is written, it is number 24.
    put(0, {42});
    put(length, {1, 0});
    machine.write(command, stash);
    EXPECT_EQ(stored(0x180000, 1), Bytes{42});
}

TEST_F(Reu, StashesFetchesAndSwaps)
{
    put(0x1000, {1, 2, 3, 4});
    transfer(stash, 0x1000, 0x012345, 3);
    EXPECT_EQ(peek(status, 9), (Bytes{0x50, 0x10, 0x03, 0x10, 0x48, 0x23, 0xF9, 1, 0}));
    EXPECT_EQ(stored(0x012344, 5), (Bytes{0, 1, 2, 3, 0}));

    put(0x2000, {7, 8, 9});
    transfer(swap, 0x2000, 0x012346, 2);
    EXPECT_EQ(peek(0x2000, 3), (Bytes{2, 3, 9}));
    EXPECT_EQ(stored(0x012345, 3), (Bytes{1, 7, 8}));
}

TEST_F(Reu, LengthZeroMovesTheWholeAddressSpacePastItsOwnRegisters)
{
    std::ranges::fill(machine.ram, stash);
    transfer(stash, 0x8000, 0, 0);
    EXPECT_EQ(fillLevel(), "64 KBytes");

    // On the way back every register, the command included, is offered a byte.
    std::ranges::fill(machine.ram, 0);
    transfer(fetch, 0x8001, 0, 0);
    EXPECT_EQ(std::ranges::count(machine.ram, stash), 0x10000 - 0x200 - 1);
    EXPECT_EQ(peek(status, 9), (Bytes{0x50, 0x11, 0x01, 0x80, 0, 0, 0xF9, 1, 0}));
}

TEST_F(Reu, WrapsWithinHalfAMegabyte)
{
    put(0x1000, {1, 2, 3, 4});
    transfer(stash, 0x1000, 0x0FFFFE, 4);
    EXPECT_EQ(stored(0x080000, 2), (Bytes{3, 4}));
    EXPECT_EQ(stored(0, 2), (Bytes{0, 0}));
    EXPECT_EQ(fillLevel(), "512 KBytes");

    choose("REU1750 512kB");
    transfer(stash, 0x1000, 0x0FFFFE, 4);
    EXPECT_EQ(stored(0x07FFFE, 2), (Bytes{1, 2}));
    EXPECT_EQ(stored(0, 2), (Bytes{3, 4}));
}

TEST_F(Reu, HoldsEitherAddressFixed)
{
    put(0x1000, {1, 2, 3});
    machine.write(addressControl, 0x40);
    transfer(stash, 0x1000, 0x100, 3);
    machine.write(addressControl, 0x80);
    transfer(stash, 0x1001, 0x102, 2);
    machine.write(addressControl, 0);
    EXPECT_EQ(stored(0x100, 5), (Bytes{3, 0, 2, 2, 0}));
}

TEST_F(Reu, ReloadsItsCountersFromTheWrittenValues)
{
    constexpr uint8_t autoload = 0x20;
    transfer(stash | autoload, 0x12F0, 0x0134F0, 0x120);
    EXPECT_EQ(peek(command, 8), (Bytes{0x30, 0xF0, 0x12, 0xF0, 0x34, 0xF9, 0x20, 0x01}));

    machine.write(command, stash);
    machine.write(computerAddress, 0x34);
    EXPECT_EQ(peek(computerAddress, 4), (Bytes{0x34, 0x12, 0x10, 0x36}));
}

TEST_F(Reu, VerifyStopsBehindTheFirstDifference)
{
    const struct {
        uint16_t differsAt;
        uint8_t status, address, length;
    } cases[] = {
        {10, 0x50, 10, 1}, {0, 0x30, 1, 9}, {7, 0x30, 8, 2}, {8, 0x70, 9, 1}, {9, 0x70, 10, 1}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.differsAt);
        std::ranges::fill(machine.ram, 0);
        machine.ram[expected.differsAt] = 1;
        transfer(verify, 0, 0, 10);
        EXPECT_EQ(machine.read(status), expected.status);
        EXPECT_EQ(machine.read(computerAddress), expected.address);
        EXPECT_EQ(machine.read(length), expected.length);
    }
    EXPECT_TRUE(plugin.saveBlock().empty());
}

TEST_F(Reu, InterruptsUntilTheStatusIsRead)
{
    const bool& irq = machine.interruptLines[emxLineIrq];
    machine.write(interruptMask, 0xA0);
    transfer(stash, 0, 0, 4);
    EXPECT_FALSE(irq);
    EXPECT_EQ(machine.read(status), 0x50);

    put(0, {1});
    transfer(verify, 0, 0, 4);
    EXPECT_EQ(machine.read(status, true), 0xB0);
    EXPECT_TRUE(irq);
    EXPECT_EQ(machine.read(status), 0xB0);
    EXPECT_FALSE(irq);
    EXPECT_EQ(machine.read(status), 0x10);

    machine.write(interruptMask, 0xC0);
    transfer(stash, 0, 0, 4);
    EXPECT_TRUE(irq);
    EXPECT_EQ(machine.read(status), 0xD0);
}

// A transfer that reads the status register must neither clear it nor release the line.
TEST_F(Reu, ReadsItsOwnStatusInPassing)
{
    const bool& irq = machine.interruptLines[emxLineIrq];
    machine.write(interruptMask, 0xA0);
    put(0, {1});
    transfer(verify, 0, 0, 4);
    ASSERT_TRUE(irq);

    transfer(stash, 0xDEFF, 0, 2);
    EXPECT_TRUE(irq);
    EXPECT_EQ(machine.read(status), 0xF0);
    EXPECT_EQ(stored(0, 2), (Bytes{0xFF, 0xB0}));
}

TEST_F(Reu, AnArmedTransferWaitsForAStoreToFF00)
{
    const auto runsAt = [&](const Bytes& instruction) {
        put(0x0800, instruction);
        machine.clock(1);
        return machine.read(command) == 0x10;
    };
    machine.variables["cpu_program"] = 0x0800;
    transfer(0x80, 0x0800, 0, 3);
    EXPECT_FALSE(runsAt({0xAD, 0x00, 0xFF}));
    EXPECT_FALSE(runsAt({0x8D, 0x01, 0xFF}));

    machine.variables.erase("cpu_program");
    EXPECT_FALSE(runsAt({0x8D, 0x00, 0xFF}));

    machine.variables["cpu_program"] = 0x0800;
    EXPECT_TRUE(runsAt({0x8D, 0x00, 0xFF}));
    EXPECT_EQ(stored(0, 3), (Bytes{0x8D, 0x00, 0xFF}));
}

// Stores, read-modify-writes and arithmetic with an absolute operand start it; loads, compares,
// BIT and jumps do not.
TEST_F(Reu, OnlyTwentyOneInstructionsStartAnArmedTransfer)
{
    const std::set<uint8_t> starters = {0x0D, 0x0E, 0x0F, 0x2D, 0x2E, 0x2F, 0x4D,
                                        0x4E, 0x4F, 0x6D, 0x6E, 0x6F, 0x8C, 0x8D,
                                        0x8E, 0x8F, 0xCE, 0xCF, 0xED, 0xEE, 0xEF};
    machine.variables["cpu_program"] = 0x0800;
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        SCOPED_TRACE(opcode);
        put(0x0800, {uint8_t(opcode), 0x00, 0xFF});
        transfer(0x80, 0x1000, 0, 1);
        machine.clock(1);
        EXPECT_EQ(machine.read(command) == 0x10, starters.contains(uint8_t(opcode)));
    }
}

// The host may save or restore the cartridge from inside a byte callback. A block saved there holds
// the bytes moved so far and the counters of the next one; a block restored there ends the
// transfer, and the byte that was being read goes nowhere.
TEST(ReuInMidTransfer, SavesWhatItMovedAndStopsWhenRestored)
{
    static uint16_t hookedAddress;
    static std::function<void()> hook;
    static const auto plainRead = emuhost::CMachine().hostRecord.readByte;
    emuhost::CMachine machine;
    machine.hostRecord.readByte = [](uint16_t address, uint8_t* value, int peek) {
        if (!peek && address == hookedAddress && hook)
            std::exchange(hook, {})();
        return plainRead(address, value, peek);
    };
    emuhost::CPlugin& plugin = machine.load("memvault");
    const auto stash = [&](uint16_t address) {
        const Bytes registers = {uint8_t(address), uint8_t(address >> 8), 0x00, 0x01, 0, 8, 0};
        for (size_t index = 0; index < registers.size(); ++index)
            machine.write(uint16_t(0xDF02 + index), registers[index]);
        machine.write(0xDF01, 0x90);
    };

    Bytes saved;
    std::ranges::copy(Bytes{1, 2, 3, 4, 5, 6, 7, 8}, &machine.ram[0x1000]);
    hookedAddress = 0x1003;
    hook = [&] { saved = plugin.saveBlock(); };
    stash(0x1000);
    ASSERT_EQ(saved.size(), 24u + 44 + 3);
    EXPECT_EQ(loadLittle<uint32_t>(&saved[20]), 0x100u);
    EXPECT_EQ(Bytes(saved.end() - 3, saved.end()), (Bytes{1, 2, 3}));
    EXPECT_EQ(loadLittle<uint16_t>(&saved[24 + 32]), 0x1003);
    EXPECT_EQ(loadLittle<uint16_t>(&saved[24 + 34]), 5);
    EXPECT_EQ(loadLittle<uint32_t>(&saved[24 + 36]), 0x103u);

    std::ranges::copy(Bytes{9, 10, 11, 12, 13, 14, 15, 16}, &machine.ram[0x2000]);
    hookedAddress = 0x2005;
    hook = [&] { plugin.loadBlock(saved); };
    stash(0x2000);
    EXPECT_EQ(plugin.saveBlock(), saved);
}

} // namespace

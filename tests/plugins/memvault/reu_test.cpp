/*
 * Drives the memvault plugin through its registers at 0xDF00, as a program on the machine would,
 * and checks what a transfer leaves in memory, in the registers and on the interrupt line. The
 * first tests fill memory, run a transfer and read both sides back. The later ones replace the
 * host's callbacks, to save, restore or end the plugin in mid-transfer or to log its counters at
 * the bytes that it moves. Those callbacks are plain function pointers, so they reach their test
 * through statics. The command register is written last, because that write starts or arms the
 * transfer.
 */
#include "engine/core/byte_order.h"
#include "tests/plugins/common/reentry.h"
#include "tests/plugins/memvault/fixture.h"

#include <functional>
#include <optional>
#include <set>

namespace {

using Reu = Cartridge;

TEST_F(Reu, PowersOnWithRepeatingRegisters)
{
    // In order: status, command, two bytes of computer address, three of unit address, two of
    // length, then interrupt mask and address control. Bits without a function read as ones, so
    // the bank's byte shows 0xF8.
    Bytes expected = {0x10, 0x10, 0, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0x1F, 0x3F};
    expected.resize(32, 0xFF);
    // Neither write may show: 0xDF0B lies behind the last register and 0xDE00 outside their page,
    // so both still read 0xFF below.
    put(0xDF0B, {1});
    put(0xDE00, {1});
    EXPECT_EQ(peek(0xDF00, 32), expected);
    EXPECT_EQ(peek(0xDFE0, 32), expected);
    EXPECT_EQ(machine.read(0xDE00), 0xFF);

    // Until the bank is written, it is number 24.
    put(0, {42});
    // The length powers on as 0xFFFF, so without this the command would move far more than the one
    // byte.
    put(length, {1, 0});
    machine.write(command, stash);
    EXPECT_EQ(stored(0x180000, 1), Bytes{42});
}

TEST_F(Reu, StashesFetchesAndSwaps)
{
    // Three of the four bytes move. The counters then stand behind them, at 0x1003 and 0x012348,
    // where 0xF9 is bank 1 with its unused bits set. The length stops at 1, not 0.
    put(0x1000, {1, 2, 3, 4});
    transfer(stash, 0x1000, 0x012345, 3);
    EXPECT_EQ(peek(status, 9), (Bytes{0x50, 0x10, 0x03, 0x10, 0x48, 0x23, 0xF9, 1, 0}));
    EXPECT_EQ(stored(0x012344, 5), (Bytes{0, 1, 2, 3, 0}));

    // The unit holds 2 and 3 at 0x012346, so they change places with 7 and 8, while the 9 and the
    // 1 beside them stay.
    put(0x2000, {7, 8, 9});
    transfer(swap, 0x2000, 0x012346, 2);
    EXPECT_EQ(peek(0x2000, 3), (Bytes{2, 3, 9}));
    EXPECT_EQ(stored(0x012345, 3), (Bytes{1, 7, 8}));
}

TEST_F(Reu, LengthZeroMovesTheWholeAddressSpacePastItsOwnRegisters)
{
    // A single value everywhere makes the bytes countable after the round trip, whatever address
    // they end up at.
    std::ranges::fill(machine.ram, stash);
    transfer(stash, 0x8000, 0, 0);
    EXPECT_EQ(fillLevel(), "64 KBytes");

    // On the way back every register, the command included, is offered a byte.
    std::ranges::fill(machine.ram, 0);
    // The fetch starts one address higher than the stash did, so everything lands one place
    // further on. The byte read from 0xDFFF, an 0xFF, thus arrives in plain memory at 0xE000.
    transfer(fetch, 0x8001, 0, 0);
    // The 0x200 addresses from 0xDE00 to 0xDFFF take no byte into memory, and 0xE000 holds the one
    // shifted 0xFF, which leaves 65023.
    EXPECT_EQ(std::ranges::count(machine.ram, stash), 0x10000 - 0x200 - 1);
    // The bytes offered to the registers in passing have not disturbed the transfer: the computer
    // address is back at 0x8001, and the unit's has gone from 0 to 0x010000.
    EXPECT_EQ(peek(status, 9), (Bytes{0x50, 0x11, 0x01, 0x80, 0, 0, 0xF9, 1, 0}));
}

TEST_F(Reu, WrapsWithinHalfAMegabyte)
{
    // The unit's address runs 0x0FFFFE, 0x0FFFFF, 0x080000, 0x080001: the carry stops at the 512
    // KB block, so 3 and 4 land at its start and not at address 0.
    put(0x1000, {1, 2, 3, 4});
    transfer(stash, 0x1000, 0x0FFFFE, 4);
    EXPECT_EQ(stored(0x080000, 2), (Bytes{3, 4}));
    EXPECT_EQ(stored(0, 2), (Bytes{0, 0}));
    EXPECT_EQ(fillLevel(), "512 KBytes");

    // With 512 KB in all, the higher bank bits fall away: 0x0FFFFE means 0x07FFFE, and the wrap
    // leads to 0.
    choose("REU1750 512kB");
    transfer(stash, 0x1000, 0x0FFFFE, 4);
    EXPECT_EQ(stored(0x07FFFE, 2), (Bytes{1, 2}));
    EXPECT_EQ(stored(0, 2), (Bytes{3, 4}));
}

TEST_F(Reu, HoldsEitherAddressFixed)
{
    // With 0x40 all three bytes go to 0x100, where the last one, 3, remains. With 0x80 the 2 at
    // 0x1001 is read twice and fills 0x102 and 0x103.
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
    // With the autoload bit the counters return to their starting values at the end, instead of
    // standing behind the last byte.
    transfer(stash | autoload, 0x12F0, 0x0134F0, 0x120);
    EXPECT_EQ(peek(command, 8), (Bytes{0x30, 0xF0, 0x12, 0xF0, 0x34, 0xF9, 0x20, 0x01}));

    // Without autoload the counters now run on to 0x1410 and 0x013610. Writing the low half of the
    // computer address also brings back the written high half, so it reads 0x1234 and not 0x1434;
    // the unit's address is left alone.
    machine.write(command, stash);
    machine.write(computerAddress, 0x34);
    EXPECT_EQ(peek(computerAddress, 4), (Bytes{0x34, 0x12, 0x10, 0x36}));
}

TEST_F(Reu, VerifyStopsBehindTheFirstDifference)
{
    // Status bit 0x20 reports a difference and 0x40 the end of the length. A difference at 8 sets
    // both, since nine of ten bytes are done and the length already stands at 1. At 10 it lies
    // behind the block and goes unseen.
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
    // Verifying changes the registers but stores nothing, and registers alone give no block to
    // save.
    EXPECT_TRUE(plugin.saveBlock().empty());
}

TEST_F(Reu, InterruptsUntilTheStatusIsRead)
{
    // A reference, so that it follows the line through the test.
    const bool& irq = machine.interruptLines[emxLineIrq];
    // 0x80 allows interrupts at all and 0x20 picks the failed verify, so the completed stash that
    // follows must leave the line alone.
    machine.write(interruptMask, 0xA0);
    transfer(stash, 0, 0, 4);
    EXPECT_FALSE(irq);
    EXPECT_EQ(machine.read(status), 0x50);

    put(0, {1});
    transfer(verify, 0, 0, 4);
    // The second argument makes this a peek, which shows the status without clearing it. The plain
    // read after it returns the same value, then clears the bits and releases the line.
    EXPECT_EQ(machine.read(status, true), 0xB0);
    EXPECT_TRUE(irq);
    EXPECT_EQ(machine.read(status), 0xB0);
    EXPECT_FALSE(irq);
    EXPECT_EQ(machine.read(status), 0x10);

    // 0x40 in place of 0x20 picks the end of the length, so now the same stash interrupts.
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

    // The two bytes come from 0xDEFF, where nothing answers, and from the status register at
    // 0xDF00. The verify's 0xB0 is still there afterwards, and the end of this transfer adds 0x40
    // to make 0xF0.
    transfer(stash, 0xDEFF, 0, 2);
    EXPECT_TRUE(irq);
    EXPECT_EQ(machine.read(status), 0xF0);
    EXPECT_EQ(stored(0, 2), (Bytes{0xFF, 0xB0}));
}

TEST_F(Reu, AnArmedTransferWaitsForAStoreToFF00)
{
    // Steps the machine once over an instruction. A command of 0x10 means that the transfer has
    // run: the 0x80 is gone and the 0x10, absent while armed, is back.
    const auto runsAt = [&](const Bytes& instruction) {
        put(0x0800, instruction);
        machine.clock(1);
        return machine.read(command) == 0x10;
    };
    machine.variables["cpu_program"] = 0x0800;
    // Armed a single time for all the attempts below, so it must also outlast the instructions
    // that do not start it.
    transfer(0x80, 0x0800, 0, 3);
    EXPECT_FALSE(runsAt({0xAD, 0x00, 0xFF}));
    EXPECT_FALSE(runsAt({0x8D, 0x01, 0xFF}));

    // Without this variable the plugin cannot find the instruction, so even the right store must
    // not start the transfer.
    machine.variables.erase("cpu_program");
    EXPECT_FALSE(runsAt({0x8D, 0x00, 0xFF}));

    machine.variables["cpu_program"] = 0x0800;
    EXPECT_TRUE(runsAt({0x8D, 0x00, 0xFF}));
    // The source is 0x0800, so what arrives is the store instruction itself.
    EXPECT_EQ(stored(0, 3), (Bytes{0x8D, 0x00, 0xFF}));
}

// Stores, read-modify-writes and arithmetic with an absolute operand start it; loads, compares,
// BIT and jumps do not.
TEST_F(Reu, OnlyTwentyOneInstructionsStartAnArmedTransfer)
{
    const std::set<uint8_t> starters = {0x0D, 0x0E, 0x0F, 0x2D, 0x2E, 0x2F, 0x4D,
                                        0x4E, 0x4F, 0x6D, 0x6E, 0x6F, 0x8C, 0x8D,
                                        0x8E, 0x8F, 0xCE, 0xCF, 0xED, 0xEE, 0xEF};
    // The loop arms a new transfer for every opcode, so one that the previous opcode left waiting
    // or finished does not affect the next result.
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
    static uint16_t hookedAddress, lastRead;
    static std::function<void()> hook;
    static const auto plainRead = emuhost::CMachine().hostRecord.readByte;
    emuhost::CMachine machine;
    // Peeks pass through uncounted, because only real reads belong to the transfer. The hook runs
    // before the byte is fetched, so at that moment the byte still counts as unmoved.
    machine.hostRecord.readByte = [](uint16_t address, uint8_t* value, int peek) {
        if (!peek)
            lastRead = address;
        // Emptied before it is called, so that a read made from inside the hook cannot run it
        // again.
        if (!peek && address == hookedAddress && hook)
            std::exchange(hook, {})();
        return plainRead(address, value, peek);
    };
    emuhost::CPlugin& plugin = machine.load("memvault");
    // Sets a stash of 8 bytes to unit address 0x000100 and starts it at once with 0x90.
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
    // Stopped at 0x1003, the transfer has moved three bytes, and those are the three at the end of
    // the block. The counters in it read 0x1003, 0x103 and 8 - 3 = 5 to go.
    ASSERT_EQ(saved.size(), 24u + 44 + 3);
    EXPECT_EQ(loadLittle<uint32_t>(&saved[20]), 0x100u);
    EXPECT_EQ(Bytes(saved.end() - 3, saved.end()), (Bytes{1, 2, 3}));
    EXPECT_EQ(loadLittle<uint16_t>(&saved[24 + 32]), 0x1003);
    EXPECT_EQ(loadLittle<uint16_t>(&saved[24 + 34]), 5);
    EXPECT_EQ(loadLittle<uint32_t>(&saved[24 + 36]), 0x103u);

    std::ranges::copy(Bytes{9, 10, 11, 12, 13, 14, 15, 16}, &machine.ram[0x2000]);
    hookedAddress = 0x2005;
    // By now five new bytes have overwritten the unit's memory from 0x100 on. Restoring must bring
    // back 1, 2, 3, discard the byte at 0x2005 and read nothing after it.
    hook = [&] { plugin.loadBlock(saved); };
    stash(0x2000);
    EXPECT_EQ(plugin.saveBlock(), saved);
    EXPECT_EQ(lastRead, 0x2005);
}

// A host may end the plugin from inside any of its callbacks. The export under way then returns
// at once: a transfer ends at that byte, nothing more reaches the host, and nothing freed is
// touched. The plugin can be initialised again.
TEST(ReuEndedInMidTransfer, CallsBackNoMore)
{
    // Eight bytes between 0x1000 and the unit's 0x000100, so the 4099 in the cases, which is
    // 0x1003, falls on the fourth.
    const auto move = [](emuhost::CMachine& machine, uint8_t operation) {
        const Bytes registers = {0x00, 0x10, 0x00, 0x01, 0, 8, 0};
        for (size_t index = 0; index < registers.size(); ++index)
            machine.write(uint16_t(0xDF02 + index), registers[index]);
        machine.write(0xDF01, operation);
    };
    const struct {
        const char* name;
        const char* at;
        std::function<void(emuhost::CMachine&, emuhost::CPlugin&)> start;
    } cases[] = {
        {"a stash", "readByte 4099", [&](auto& machine, auto&) { move(machine, 0x90); }},
        {"a fetch", "writeByte 4099", [&](auto& machine, auto&) { move(machine, 0x91); }},
        {"the look at the instruction", "getVariable cpu_program",
         [&](auto& machine, auto&) {
             machine.variables["cpu_program"] = 0x0800;
             std::ranges::copy(Bytes{0x8D, 0x00, 0xFF}, &machine.ram[0x0800]);
             move(machine, 0x80);
             machine.clock(1);
         }},
        {"a snapshot that switches the unit on", "addMemoryWatch",
         [&](auto& machine, auto& plugin) {
             // The stash gives the block some content. With the unit then set to None, loading the
             // block has to switch it on again, which is when the watch is added.
             move(machine, 0x90);
             const Bytes block = plugin.saveBlock();
             plugin.choose("RAM Extension", "None");
             plugin.loadBlock(block);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CReentryHost host;
        emuhost::CPlugin& plugin = host.machine.load("memvault");
        // Armed after loading, so that callbacks made during the start do not set it off.
        host.arm(test.at, [&] { plugin.deinitialize(); });
        test.start(host.machine, plugin);
        // Without this check, a callback that never came would pass as silence.
        EXPECT_TRUE(host.fired);
        EXPECT_EQ(host.after, Texts{});
        EXPECT_TRUE(plugin.initialize());
    }
}

// A host whose byte callbacks look at the unit's counters before each access, and whose reads fail
// at one address.
struct tWatchedMachine {
    struct tSeen {
        uint16_t address;
        uint16_t c64Address;
        uint32_t reuAddress;
        uint16_t length;
        bool operator==(const tSeen&) const = default;
    };

    // The machine that the captureless callbacks below work on; the one constructed last takes it
    // over.
    static tWatchedMachine* current;

    tWatchedMachine()
    {
        // Fetched before the hooks are installed, or they would call themselves.
        static const auto plainRead = machine.hostRecord.readByte;
        static const auto plainWrite = machine.hostRecord.writeByte;
        current = this;
        machine.hostRecord.readByte = [](uint16_t address, uint8_t* value, int peek) {
            if (peek)
                return plainRead(address, value, peek);
            // Noted before the access and before a possible failure, so a failing read is logged
            // too.
            current->note(address);
            if (address == current->failingAddress)
                return 1;
            return plainRead(address, value, peek);
        };
        machine.hostRecord.writeByte = [](uint16_t address, uint8_t value) {
            current->note(address);
            return plainWrite(address, value);
        };
        machine.load("memvault");
    }

    void note(uint16_t address)
    {
        // Peeks, since a plain read of the registers could change the state being watched. The
        // bank is masked to three bits because its upper bits read as ones.
        const auto reg = [&](uint16_t number) { return machine.read(0xDF00 + number, true); };
        seen.push_back({address, uint16_t(reg(3) << 8 | reg(2)),
                        uint32_t((reg(6) & 0x07) << 16 | reg(5) << 8 | reg(4)),
                        uint16_t(reg(8) << 8 | reg(7))});
    }

    void transfer(uint8_t operation, uint8_t control, uint16_t address, uint32_t offset,
                  uint16_t count)
    {
        // These go to 0xDF02 to 0xDF0A in one run; the 0 switches interrupts off and the last byte
        // is the address control.
        const Bytes registers = {uint8_t(address),
                                 uint8_t(address >> 8),
                                 uint8_t(offset),
                                 uint8_t(offset >> 8),
                                 uint8_t(offset >> 16),
                                 uint8_t(count),
                                 uint8_t(count >> 8),
                                 0,
                                 control};
        for (size_t index = 0; index < registers.size(); ++index)
            machine.write(uint16_t(0xDF02 + index), registers[index]);
        // Cleared just before the command, so the log holds that transfer's accesses alone.
        seen.clear();
        machine.write(0xDF01, operation);
    }

    emuhost::CMachine machine;
    std::optional<uint16_t> failingAddress;
    std::vector<tSeen> seen;
};

tWatchedMachine* tWatchedMachine::current;

// Each callback finds the counters of its own byte, and each access comes once and in order,
// across every edge at which a transfer's loop changes: the wrap of either address, addresses held
// fixed, the last bytes of the length, and a verify that stops early.
TEST(ReuCounters, AreThoseOfTheByteAtEveryCallback)
{
    constexpr uint8_t fixReu = 0x40, fixC64 = 0x80;
    const struct {
        const char* name;
        uint8_t operation, control;
        uint16_t address;
        uint32_t offset;
        uint16_t count;
        uint16_t differsAt = 0; // A verify's first difference, counted from 1.
    } cases[] = {
        {"a plain run", 0x90, 0, 0x1000, 0x00100, 5},
        {"the unit's address wraps", 0x90, 0, 0x1000, 0x7FFFD, 5},
        {"the computer's address wraps", 0x91, 0, 0xFFFD, 0x00100, 5},
        {"starting at the computer's last byte", 0x90, 0, 0xFFFF, 0x00100, 3},
        {"both wrap at once", 0x92, 0, 0xFFFE, 0x7FFFE, 4},
        {"a fixed unit address at its block's end", 0x90, fixReu, 0x1000, 0x7FFFF, 3},
        {"a fixed computer address at its end", 0x92, fixC64, 0xFFFF, 0x7FFFE, 4},
        {"both fixed", 0x91, fixReu | fixC64, 0x2000, 0x00010, 3},
        {"a single byte", 0x90, 0, 0x3000, 0x00020, 1},
        {"a verify that differs in the middle", 0x93, 0, 0x0000, 0x00000, 6, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        tWatchedMachine host;
        // The unit's memory is blank, so a single 1 is the first difference.
        if (test.differsAt)
            host.machine.ram[test.differsAt - 1] = 1;
        host.transfer(test.operation, test.control, test.address, test.offset, test.count);

        std::vector<tWatchedMachine::tSeen> expected;
        const uint16_t c64Stride = test.control & fixC64 ? 0 : 1;
        const uint32_t reuStride = test.control & fixReu ? 0 : 1;
        uint16_t address = test.address;
        uint32_t offset = test.offset;
        const uint16_t bytes = test.differsAt ? test.differsAt : test.count;
        for (uint16_t done = 0; done < bytes; ++done) {
            const uint16_t length = uint16_t(test.count - done);
            const tWatchedMachine::tSeen byte = {address, address, offset, length};
            expected.push_back(byte);
            // A swap reads and then writes at the same address, and both callbacks must find the
            // same counters.
            if (test.operation == 0x92)
                expected.push_back(byte);
            address += c64Stride;
            // From 0x7FFFD five bytes go to 0x7FFFD, 0x7FFFE, 0x7FFFF, 0 and 1. The computer's
            // address wraps by itself in its 16 bits.
            offset = (offset + reuStride) % 0x80000;
        }
        EXPECT_EQ(host.seen, expected);

        // Behind the transfer the counters point past its last byte, and the length stays at 1.
        const uint16_t length = uint16_t(std::max(1, test.count - bytes));
        // Address 0 is just a label here; the call appends the counters as they stand after the
        // transfer.
        host.note(0);
        EXPECT_EQ(host.seen.back(), (tWatchedMachine::tSeen{0, address, offset, length}));
    }
}

// A read that fails leaves the byte that the bus shows when nobody drives it.
TEST(ReuCounters, StoresOpenBusForAReadThatFails)
{
    tWatchedMachine host;
    std::ranges::copy(Bytes{1, 2, 3, 4, 5, 6}, &host.machine.ram[0x1000]);
    host.failingAddress = 0x1003;
    host.transfer(0x90, 0, 0x1000, 0x100, 6);
    host.failingAddress.reset();
    // Fetching to another place shows what the unit stored; the 0xFF in fourth place stands for
    // the failed read of 0x1003.
    host.transfer(0x91, 0, 0x2000, 0x100, 6);
    EXPECT_EQ(Bytes(&host.machine.ram[0x2000], &host.machine.ram[0x2006]),
              (Bytes{1, 2, 3, 0xFF, 5, 6}));
}

} // namespace

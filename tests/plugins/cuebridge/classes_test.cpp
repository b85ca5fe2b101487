/*
 * Runs short scripts against the emulation classes and compares, through expectCases, the texts
 * they show and the calls that reach the host. The cases of a test share one machine, so a later
 * case may read what an earlier one wrote, and their order matters. Tests vary the host by
 * presetting its variables and tables or by replacing functions in its record. Plain memory
 * accesses are among the expected calls where a test sets the trace.
 */
#include "tests/plugins/cuebridge/fixture.h"
#include "tests/support/script/script_host.h"

namespace {

using Classes = Bridge;

constexpr std::string_view preamble =
    "import ext.emulation; dim cpu = emulation.c64.cpu; dim mem = emulation.c64.mem;"
    "dim drive = emulation.floppy8; dim absent = emulation.floppy11;";

constexpr std::string_view refusedRead = "Korvane: Variable not found, Line: 1;";
constexpr std::string_view refusedAction = "Korvane: General runtime error, Line: 1;";

// The second case prints what the first one stored, so the two can't be swapped. It expects no
// calls, as reading a variable isn't recorded.
TEST_F(Classes, CpuShowsAndSetsTheRegisters)
{
    machine.variables["cpu_interruptMask"] = 7;
    machine.variables["cpu_interruptDriverMask"] = 8;
    expectCases(
        {
            {"cpu.a = '1'; cpu.x = 2; cpu.y = 3; cpu.program = 0x400; cpu.stack = 5; cpu.status = "
             "6",
             "",
             "setVariable(cpu_akku, 1);setVariable(cpu_x, 2);setVariable(cpu_y, 3);"
             "setVariable(cpu_program, 1024);setVariable(cpu_stack, 5);setVariable(cpu_status, "
             "6);"},
            {"print(cpu.a, cpu.x, cpu.y, cpu.program, cpu.stack, cpu.status, cpu.interruptMask,"
             "cpu.interruptDriverMask, cpu.frequency, cpu.command)",
             "(1, 2, 3, 1024, 5, 6, 7, 8, 985248, \"NOP\");"},
            {"cpu.frequency = 1", "Korvane: Variable is constant, Line: 1;"},
            {"print(cpu.setInterrupt(0, true), cpu.setBreakPoint(2, false))", "(true, true);",
             "setInterruptLine(0, 1);setCpuBreakpoint(2, 0);"},
        },
        preamble);
}

// The address wraps within 256 to 511, but the pointer is stored unwrapped. From 255, pushing
// 0x1234 writes 0x12 to 511 and 0x34 to 510 and leaves 253. Popping a byte at 255 reads 256 and
// stores 256; pushing at -1 writes to 511 and stores -2. A value too wide for its byte or word is
// refused before anything is written.
TEST_F(Classes, CpuPushesAndPops)
{
    machine.trace = emuhost::Trace::accesses;
    expectCases(
        {
            {"cpu.pushStack(0x1234, true)", "",
             "writeByte(511, 18);writeByte(510, 52);setVariable(cpu_stack, 253);"},
            {"print(cpu.popStack(true))", "4660;",
             "readByte(510, 0);readByte(511, 0);setVariable(cpu_stack, 255);"},
            {"cpu.popStack()", "", "readByte(256, 0);setVariable(cpu_stack, 256);"},
            {"cpu.stack = -1; cpu.pushStack(-2)", "",
             "setVariable(cpu_stack, -1);writeByte(511, 254);setVariable(cpu_stack, -2);"},
            {"cpu.pushStack(256)", refusedAction},
            {"cpu.pushStack(65536, true)", refusedAction},
        },
        preamble);
}

// An object selects its own device for the access and then restores the one selected before. Hence
// the four calls under setDeviceContext(1): 1 from the script, 0 and 1 around the read of the
// computer's cpu.x, 0 from the script. If the host refuses the selection, as for device 4, the
// access is skipped and there is nothing to restore.
TEST_F(Classes, ADeviceIsSelectedOnlyForTheAccess)
{
    machine.devices[1].variables["cpu_x"] = 9;
    expectCases(
        {
            {"print(drive.cpu.x, cpu.x)", "(9, 0);", "selectDevice(1);selectDevice(0);"},
            {"print((new cpu5610(1)).x)", "9;", "selectDevice(1);selectDevice(0);"},
            {"setDeviceContext(1); print(cpu.x); setDeviceContext(0)", "0;",
             "selectDevice(1);selectDevice(0);selectDevice(1);selectDevice(0);"},
            {"print(absent.cpu.stack, absent.cpu.pushStack(1))", "(0, false);",
             "selectDevice(4);selectDevice(4);"},
            // An assignment is followed by a read.
            {"absent.cpu.a = 1", "", "selectDevice(4);selectDevice(4);"},
            {"print(drive.isAvailable, absent.isAvailable)", "(true, false);",
             "selectDevice(1);selectDevice(0);selectDevice(4);"},
            {"print(emulation.floppy9.isAvailable, emulation.floppy10.isAvailable)",
             "(false, false);", "selectDevice(2);selectDevice(3);"},
        },
        preamble);
}

// The numbers recorded for a read are address, debug flag, device and memory type. The type behind
// a view depends on the device: chip is 1 on the computer but 2 on the drive.
TEST_F(Classes, EachViewShowsItsMemory)
{
    machine.trace = emuhost::Trace::accesses;
    // The lookup of 0xFFFF must land in this entry, as it does with blocks of 2048 bytes: 65535 /
    // 2048 = 31.
    machine.memoryTypes[31] = 4;
    expectCases(
        {
            {"print(mem.byte[1], mem.debug[1], mem.ram[1], mem.chip[1])", "(0, 0, 0, 0);",
             "readByteTyped(1, 0, 0, 6);readByteTyped(1, 1, 0, 6);readByteTyped(1, 0, 0, 0);"
             "readByteTyped(1, 0, 0, 1);"},
            {"print(mem.basic[1], mem.char[1], mem.kernal[1], mem.cartridge[1])", "(0, 0, 0, 0);",
             "readByteTyped(1, 0, 0, 2);readByteTyped(1, 0, 0, 3);readByteTyped(1, 0, 0, 4);"
             "readByteTyped(1, 0, 0, 5);"},
            {"mem = drive.mem; print(mem.byte[1], mem.debug[1], mem.chip[1], mem.kernal[1])",
             "(0, 0, 0, 0);",
             "readByteTyped(1, 0, 1, 6);readByteTyped(1, 1, 1, 0);readByteTyped(1, 0, 1, 2);"
             "readByteTyped(1, 0, 1, 1);"},
            {"mem.chip[2] = '255'", "", "writeByteTyped(2, 255, 0, 1);readByteTyped(2, 0, 0, 1);"},
            {"print(mem.memoryType[0xFFFF])", "4;"},
            {"print(mem.register(1, 2), mem.unregister(1, 2), drive.mem.register(1, 2))",
             "(true, true, false);", "addMemoryWatch(1, 2);removeMemoryWatch(1, 2);"},
            {"print(absent.mem.ram[1])", refusedRead, "readByteTyped(1, 0, 4, 0);"},
        },
        preamble);
}

// A range is cut at the end of memory, not wrapped: nine bytes from 0xFFFB fill five cells with 1
// 2 1 2 1 and leave address 0 alone. Reading past the end pads with zeros. A number that fills a
// range keeps its low byte, 0x107 becoming 7, while a single cell refuses 256.
TEST_F(Classes, ViewsTakeRangesAndRefuseNonsense)
{
    expectCases(
        {
            {"mem.ram[0xFFFB, 9] = bytes(1, 2); print(mem.ram[0xFFFA, 8], mem.ram[0])",
             "(<0 1 2 1 2 1 0 0>, 0);"},
            {"mem.ram[8, 2] = 0x107; mem.ram[8, 2] = buffer; mem.ram[8, -1] = 1; print(mem.ram[8, "
             "3])",
             "<7 7 0>;"},
            {"print(mem.ram[0, -5], mem.ram[0, 70000])", "(<>, <#65536>);"},
            {"print(drive.mem.basic[0])", refusedRead},
            {"print(mem.ram[0x10000])", refusedRead},
            {"print(mem.ram[-1, 2])", refusedRead},
            {"print(mem.ram[0, '2'])", refusedRead},
            {"print(mem.memoryType[0x10000])", refusedRead},
            {"mem.ram[0] = 256", refusedAction},
            {"mem.ram['0'] = 1", refusedAction},
            {"drive.mem.cartridge[0] = 1", refusedAction},
        },
        preamble);
}

// Nothing beyond a refused byte may be touched, and the host's refusal of the state is no text.
TEST_F(Classes, ARangeEndsAtTheFirstByteThatTheHostRefuses)
{
    // Being static, these need no capture, which keeps the lambdas convertible to plain function
    // pointers.
    static std::vector<int> reads, writes;
    constexpr int firstRefused = 2;
    machine.hostRecord.readByteTyped = [](uint16_t address, uint8_t* value, int, int, int) {
        reads.push_back(address);
        if (address >= firstRefused)
            return 1;
        *value = 7;
        return 0;
    };
    machine.hostRecord.writeByteTyped = [](uint16_t address, uint8_t, int, int) {
        writes.push_back(address);
        return address >= firstRefused ? 1 : 0;
    };
    machine.hostRecord.getCpuState = failing;
    // The answer keeps the length asked for, with zeros from the refused address 2 on.
    expectCases({{"print(mem.ram[0, 4], cpu.command)", "(<7 7 0 0>, undef);"}}, preamble);
    EXPECT_EQ(reads, (std::vector{0, 1, 2}));

    reads.clear();
    // A refused byte within a range raises no script error. The read after the assignment stops at
    // address 2 as well.
    expectCases({{"mem.chip[0, 4] = 1", ""}}, preamble);
    EXPECT_EQ(writes, (std::vector{0, 1, 2}));
    EXPECT_EQ(reads, (std::vector{0, 1, 2}));
}

TEST_F(Classes, OnlyTheComputersBoardHasPorts)
{
    expectCases(
        {
            {"c64.cartridgeMode = '1'; drive.cartridgeMode = 2", "",
             "setVariable(cartridgeMode, 1);"},
            {"print(c64.cartridgeMode, c64.devices, drive.cartridgeMode, drive.devices)",
             "(1, 1, 3, 0);"},
            {"print(c64.setCartridge(undef, 3), c64.setSerialDevice(0, 8, 1), "
             "c64.getSerialDevice(0))",
             "(<>, true, (0, <>));",
             "setVariable(cartridgeMode, 3);attachSerialDevice(0, 8, 1, 0);"
             "readSerialDevice(0, 200000);"},
            {"c64.setSerialPort(1); c64.setUserPort(2); print(drive.setUserPort(3))", "false;"},
        },
        std::string(preamble) + "dim c64 = new board(0);");
    // The ports are kept in the plugin, so setting them made no callbacks. The drive's refused 3
    // must not have replaced the 2.
    EXPECT_EQ(call(&tExports::getSerialPort), 1);
    EXPECT_EQ(call(&tExports::getUserPort), 2);
}

// Setting calcTime makes no call, and its fraction is dropped: 20.2 reads back as 20.
TEST_F(Classes, EmulationServesTheWhole)
{
    machine.variables["aspectRatio"] = 3;
    expectCases(
        {
            {"emulation.mute = true; emulation.joy_main = 2; emulation.calcTime = 20.2\n"
             "print(fps, mute, aspectRatio, pictureFormat, soundFormat, sampleRate, joy_main, "
             "calcTime)",
             "(50, 1, 3, 0, 1, 44100, 2, 20);", "setVariable(mute, 1);setVariable(joy_main, 2);"},
            {"emulation.keyEvent(1, 1); emulation.joyEvent(0, 1, 1); emulation.joyPaddles(0, 1, "
             "2)\n"
             "emulation.textOut(emulation.loadSnapshot(emulation.saveSnapshot()))",
             "1;",
             "sendKey(1, 1);sendJoystick(0, 2);sendPaddles(0, 1, 2);storeSnapshot(262144);"
             "restoreSnapshot(262144);"},
        },
        "import ext.emulation; using emulation\n");
}

TEST_F(Classes, OutsideAnExportTheyLeaveTheMachinesStateAlone)
{
    // The plugin runs first, so that there is state for the outsider to disturb.
    ASSERT_TRUE(start(""));
    support::ScriptHost outsider;
    ASSERT_TRUE(outsider.compile(R"(
        import ext.emulation
        emulation.calcTime = 5
        emulation.c64.setSerialPort(1)
        emulation.c64.setUserPort(1)
        print(emulation.joyEvent(0, 1), emulation.calcTime, emulation.c64.setCartridge(0, 1).type))"));
    ASSERT_TRUE(outsider.run());
    EXPECT_EQ(outsider.output(), Texts{"0,0,undef"});
    EXPECT_EQ(call(&tExports::getUserPort), 0xFFFF);
    EXPECT_EQ(machine.takeCalls(), Texts{});
}

TEST_F(Classes, AreOfferedOnlyUnderTheirExactNames)
{
    auto* registerClass = plugin.module.find<int(const char16_t*, void*)>("KVPL_RegisterClass");
    // Capitals are refused here, yet a script may import the class in capitals and gets it under
    // its lower-case name.
    EXPECT_EQ(registerClass(u"CPU5610", nullptr), 7);
    expectCases({{"import ext.CPU5610; print((new cpu5610).className)", "\"cpu5610\";"}});
}

} // namespace

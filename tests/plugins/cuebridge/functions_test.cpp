/*
 * Small scripts run in the plugin against a simulated host, and what they show and which host
 * calls they cause are compared with expected text. An entry for expectCases holds a script, the
 * texts it shows, each ended by a semicolon, and the host calls in their order. The tests arrange
 * the machine first, through its trace level, its variables or replaced functions in its host
 * record, since scripts see the host through these. Where the moment matters, a test starts a
 * script itself and then drives the exports or the machine.
 */
#include "tests/plugins/cuebridge/fixture.h"

#include <algorithm>

namespace {

using Functions = Bridge;

TEST_F(Functions, ReadAndWriteMemory)
{
    // The trace level has to include single byte accesses, as the expected calls below list them.
    // Numbers are cut to their width: address 0x1FFFF becomes 65535 and value 0x141 becomes 65. A
    // range runs on from 65535 to 0, and a negative count gives an empty buffer. The text 'A' is
    // written as UTF-16 with its byte order mark, hence 255, 254, 65, 0. As the flag of a read,
    // both 2 and true arrive as 0.
    machine.trace = emuhost::Trace::accesses;
    expectCases({
        {"print(memSet(0x1FFFF, 0x141))", "true;", "writeByte(65535, 65);"},
        {"print(MEMGET(0xFFFF))", "65;", "readByte(65535, 0);"},
        {"memGet(1, 1); memGet(1, 2); memGet(1, true)", "",
         "readByte(1, 1);readByte(1, 0);readByte(1, 0);"},
        {"memSet(0xFFFF, bytes(1, 2))", "", "writeByte(65535, 1);writeByte(0, 2);"},
        {"print(memGet(0xFFFF, 0, 2))", "<1 2>;", "readByte(65535, 0);readByte(0, 0);"},
        {"print(memGet(0, 0, -1))", "<>;"},
        {"memSet(8, 'A')", "",
         "writeByte(8, 255);writeByte(9, 254);writeByte(10, 65);writeByte(11, 0);"},
        {"memSet(4, 7, 1, 2); print(memGet(4, 1, 1, 2), memGet(4, 0, 1, 2, 1))", "(7, <7>);",
         "writeByteTyped(4, 7, 1, 2);readByteTyped(4, 1, 1, 2);readByteTyped(4, 0, 1, 2);"},
        {"memSet(4, 7, '', '')", "", "writeByteTyped(4, 7, 0, 6);"},
        {"print(memSet(4, 7, 3, 0))", "false;", "writeByteTyped(4, 7, 3, 0);"},
        {"print(memSet(4), memSet(4, 1.5), memGet(), memGet('4'))",
         "(false, false, undef, undef);"},
        {"print(memRegister(0x10002, 3), memUnregister(0xFFFF, 2), memRegister(1))",
         "(true, false, false);", "addMemoryWatch(2, 3);removeMemoryWatch(65535, 2);"},
    });

    // With byte accesses still traced, the next case would have to list 65536 reads. The count of
    // 70000 that it asks for is held at the size of the memory.
    machine.trace = emuhost::Trace::actions;
    machine.memoryTypes[15] = 4;
    expectCases({
        {"print(memGet(0, 0, 70000))", "<#65536>;"},
        {"dim types = getMemoryTypes(); print(types.count, types[15])", "(16, 4);"},
    });
}

TEST_F(Functions, PassInputOn)
{
    // With a third argument that is true or a number, joyEvent takes its second as a bit number
    // and changes that bit in what the port already holds. Port 1 goes from 1 to 17, as 36 comes
    // out as bit 4, and then to 16 when bit 0 is cleared. A text there is ignored, so 3 is sent
    // whole. Paddle value 300 is cut to 44, and undef becomes 255.
    expectCases({
        {"print(keyEvent(65, true), keyEvent('A', 256), keyEvent(65))", "(true, true, false);",
         "sendKey(65, 1);sendKey(0, 0);"},
        {"joyEvent(1, 0x101); joyEvent(1, 36, true); joyEvent(1, 0, 0); joyEvent(2, 1, true)", "",
         "sendJoystick(1, 1);sendJoystick(1, 17);sendJoystick(1, 16);sendJoystick(0, 2);"},
        {"print(joyEvent(0, 3, 'x'), joyEvent(0))", "(true, false);", "sendJoystick(0, 3);"},
        {"print(joyPaddles(1, 300, undef), joyPaddles(0, 100))", "(true, false);",
         "sendPaddles(1, 44, 255);"},
    });

    // The 4 from the start of the script is no longer held when Reset runs: setting bit 0 then
    // gives 1, not 5.
    ASSERT_TRUE(start("joyEvent(0, 4); function Reset() { joyEvent(0, 0, true) }"));
    machine.reset();
    EXPECT_EQ(machine.calls.back(), "sendJoystick(0, 1)");
}

TEST_F(Functions, DriveThePortsAndTheSerialBus)
{
    // In both pairs the second call has an argument that is not a number and must leave the first
    // value standing.
    ASSERT_TRUE(start(R"(function Reset() {
        setSerialPort(0x105); setSerialPort("1"); setUserPort(0x12345); setUserPort(true)
    })"));
    // Until Reset has run, the ports answer with their lines high.
    EXPECT_EQ(call(&tExports::getSerialPort), 0x1F);
    EXPECT_EQ(call(&tExports::getUserPort), 0xFFFF);
    machine.reset();
    EXPECT_EQ(call(&tExports::getSerialPort), 5);
    // The user port's value is handed on whole, even beyond 16 bits.
    EXPECT_EQ(call(&tExports::getUserPort), 0x12345);

    // The last argument of attachSerialDevice is the length of the image, so 12345, which is no
    // buffer, counts as 0 bytes. Reading gives a pair of status and image.
    expectCases({
        {"print(setSerialDevice(1, 8, true, bytes(5, 6)), getSerialDevice(1))",
         "(true, (0, <5 6>));", "attachSerialDevice(1, 8, 1, 2);readSerialDevice(1, 200000);"},
        {"print(setSerialDevice(1, 8, false, 12345), setSerialDevice(1, 8))", "(true, false);",
         "attachSerialDevice(1, 8, 0, 0);"},
        {"print(getSerialDevice('x'))", "(1, <>);", "readSerialDevice(0, 200000);"},
    });
    // An image larger than the 200000 bytes asked for reaches the script cut to that length.
    machine.serialImages[2].resize(300000);
    expectCases({{"print(getSerialDevice(2))", "(1, <#200000>);", "readSerialDevice(2, 200000);"}});
}

TEST_F(Functions, ReachTheProcessor)
{
    // Only device 1 gets this value, so a script that reads 768 has really reached that device.
    // The last context case selects device 0 again, which keeps the choice from outlasting it.
    // Device 2 is refused after asking the host, the text '1' without asking.
    machine.devices[1].variables["cpu_program"] = 0x300;
    expectCases({
        {"print(cpuInfo(1), cpuInfo(2))", "((0, 0, 768, 0, 0, 255, \"NOP\", 1), undef);"},
        {"print(setInterrupt(1, true), setInterrupt(1))", "(true, false);",
         "setInterruptLine(1, 1);"},
        {"print(setBreakPoint(0x1C000, 1))", "true;", "setCpuBreakpoint(49152, 1);"},
        {"print(setDeviceContext(1), getProperty('cpu_program'), setDeviceContext(0))",
         "(true, 768, true);", "selectDevice(1);selectDevice(0);"},
        {"print(setDeviceContext(2), setDeviceContext('1'))", "(false, false);",
         "selectDevice(2);"},
    });
}

TEST_F(Functions, ReadAndSetProperties)
{
    machine.variables["speed"] = 1.0;
    // A name of 511 characters is the longest that is found; with one more, the property is undef.
    machine.variables[std::string(511, 'x')] = 1;
    // The loop passes undef first to print calcTime before anything has set it, which gives 100.
    // After that -1 and the undefined 0 / 0.0 become 0, and 1e30 is held at 4359276. The name is
    // found in either case of its letters.
    expectCases({
        {"print(getProperty('fps'), getProperty('author'), getProperty('none'), getProperty(1))",
         "(50, \"Korvane\", undef, undef);"},
        {"print(setProperty('speed', '2.5'), setProperty('none', 1), setProperty('speed'))",
         "(true, false, false);", "setVariable(speed, 2.5);"},
        {"dim name = ''; foreach (511) name += 'x'\n"
         "print(getProperty(name), getProperty(name + 'x'))",
         "(1, undef);"},
        {"foreach ((undef, 20, 5000, -1, 1e30, 0 / 0.0), time) {\n"
         "    if (time.type != 'undef') setProperty('CALCTIME', time)\n"
         "    print(getProperty('calcTime')) }",
         "100;20;5000;0;4359276;0;"},
    });
}

TEST_F(Functions, ShowTexts)
{
    // Undef shows nothing, not even an empty text, and an unfinished UTF-8 sequence is passed on
    // byte for byte.
    expectCases({{"textOut(12); textOut(undef); textOut('\xE4\x80')", "12;\xE4\x80;"}});
    ASSERT_TRUE(start("dim text = ''; foreach (600) text += 'x'; textOut(text)"));
    // Of the 600 characters the first 511 are shown.
    EXPECT_EQ(output(), std::string(511, 'x') + ";");
}

TEST_F(Functions, OfferALargerBufferForALargeSnapshot)
{
    // Refuses a buffer below 300000 bytes but reports the length needed, so the plugin must ask a
    // second time with a larger one. Only the first byte is filled in; the 0 read from the second
    // shows that the buffer was cleared beforehand.
    machine.hostRecord.storeSnapshot = [](void* buffer, int* length) {
        if (std::exchange(*length, 300000) < 300000)
            return 1;
        *static_cast<uint8_t*>(buffer) = 7;
        return 0;
    };
    expectCases({{"dim saved = saveSnapshot(); print(saved, saved.byte[0], saved.byte[1])",
                  "(<#300000>, 7u, 0u);"},
                 {"print(loadSnapshot('x'), loadSnapshot(bytes(1, 2)))", "(false, false);",
                  "restoreSnapshot(2);"}});
}

TEST_F(Functions, ChangeTheCartridgeWhereTheHostIsLooking)
{
    // The key number that the loop below presses arrives as step, so one script can make the four
    // changes in turn. What setCartridge returns is the former image, or undef when it refuses the
    // mode or the size.
    ASSERT_TRUE(start(R"(
        function filled(size, value) {
            dim made as buffer
            made.size = size
            for (at = 0, at < size, at++) made.byte[at] = value
            return made
        }
        function InitCartridge() { return filled(32768, 1) }
        function EventEmulator(type, step) {
            switch (step) {
            case 0: print(setCartridge(undef, 1), setCartridge(undef, 4), setCartridge(undef, -1))
                break
            case 1: print(setCartridge(filled(8191, 2)), setCartridge(filled(8192, 3)).byte[0])
                break
            case 2: print(setCartridge(filled(8192, 4), 0))
                break
            case 3: print(setCartridge(filled(16384, 5), 2))
            }
        })"))
        << output();
    int mode = 0, flag = 0;
    // The host keeps this pointer, so later changes have to be made in the memory behind it. The
    // loop reads through it without asking again.
    const uint8_t* image = call(&tExports::initCartridge, &mode, &flag);
    ASSERT_NE(image, nullptr);

    // The columns are the last byte of the first 8 KB, the byte after it and the last byte of 32
    // KB. In the second row 8192 new bytes have replaced the first column alone; 8191 were too few
    // to change anything.
    const Bytes expected[] = {{1, 1, 1}, {3, 1, 1}, {3, 0xFF, 1}, {5, 5, 1}};
    for (int step = 0; step < 4; ++step) {
        machine.pressKey(step);
        EXPECT_EQ((Bytes{image[0x1FFF], image[0x2000], image[0x7FFF]}), expected[step]);
    }
    EXPECT_EQ(output(), "(<#32768>, undef, undef);(undef, 1u);<#8192>;<#16384>;");
    // Step 1 gives no mode and therefore sets none, and the refused modes 4 and -1 do not reach
    // the host either.
    EXPECT_EQ(machine.takeCalls(),
              (Texts{"setVariable(cartridgeMode, 1)", "setVariable(cartridgeMode, 0)",
                     "setVariable(cartridgeMode, 2)"}));
}

TEST_F(Functions, PutUpWithAHostThatHasNothingToSay)
{
    // Null pointers and failures from the host must come out as undef, 0, false or an empty text,
    // without stopping the script.
    machine.hostRecord.getVariable = [](const char*) -> void* { return nullptr; };
    machine.hostRecord.getMemoryTypeTable = []() -> const int* { return nullptr; };
    machine.hostRecord.getCpuState = [](tCpuState*, int) { return 0; };
    machine.hostRecord.storeSnapshot = failing;
    machine.hostRecord.setVariable = failing;
    machine.hostRecord.sendJoystick = failing;
    expectCases(
        {
            {"print(getProperty('calcTime'), getProperty('author'), getMemoryTypes(), "
             "cpuInfo()[6])",
             "(0, undef, undef, \"\");"},
            {"print(saveSnapshot(), setCartridge(undef, 1), joyEvent(0, 1))",
             "(undef, undef, false);"},
            {"dim c64 = emulation.c64\n"
             "print(emulation.fps, c64.devices, c64.cpu.a, c64.cpu.popStack(), "
             "c64.mem.memoryType[0])",
             "(0, 0, 0, 0, 0);"},
        },
        "import ext.emulation;");
    // A frame has to pass as well while the host still answers nothing.
    machine.runFrame();
}

} // namespace

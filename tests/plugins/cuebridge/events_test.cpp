/*
 * Feeds host events to the plugin and checks what the script's handlers receive, what their
 * answers do to the machine and when they run. A test starts a script, then drives the machine or
 * calls an export directly, and reads the result from output(), which answers just the texts since
 * the last time. Time passes through machine.clock alone, so calculations, timers and gathered
 * sound appear only after it is called.
 */
#include "tests/plugins/cuebridge/fixture.h"

#include <atomic>
#include <thread>

namespace {

using Events = Bridge;

TEST_F(Events, ArriveWithTheirArguments)
{
    std::string script;
    // A single parameter takes a lone argument as it is, several as an array and none as undef, so
    // show(all) checks types as well as values.
    for (const std::string name :
         {"Reset", "EventEmulator", "SerialPortChanged", "UserPortChanged", "SerialOpenChannel",
          "SerialCloseChannel", "Picture", "InterruptChanged", "BreakPointEvent",
          "ReceivePluginSnapshot", "MemoryEventGet", "MemoryEventSet", "Deinitialize"})
        script += "function " + name + "(all) { textOut('" + name + " ' + show(all)) }\n";
    ASSERT_TRUE(start(script)) << output();

    uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The script gets "breakPoint" in the place of this "LDA".
    const tCpuState cpu{1, 2, 0x300, 4, 5, 6, {}, "LDA", -7};
    machine.reset();
    call(&tExports::event, 5, -6);
    // Only changes are reported. 0x1F is the state at the start and the second 3 repeats the
    // first, so three calls give one text.
    for (const uint8_t lines : {0x1F, 3, 3})
        call(&tExports::setSerialPort, lines);
    for (const int lines : {0xFFFF, 4, 4})
        call(&tExports::setUserPort, lines, 1);
    call(&tExports::serialOpenChannel, 15, bytes, 2, 9);
    call(&tExports::serialCloseChannel, 15);
    // Format 0 takes four bytes a pixel and format 1 takes one, so the same 2 by 1 picture passes
    // on 8 bytes here and 2 below.
    machine.showPicture(0, 2, 1, bytes);
    machine.showPicture(1, 2, 1, bytes);
    call(&tExports::interruptChanged, 1, 1);
    call(&tExports::interruptChanged, 0, 2);
    call(&tExports::breakPointEvent, &cpu);
    plugin.loadBlock(std::span(bytes, 3));
    // 0 is a read and 1 a write; 2 is neither and must reach no handler.
    for (const int write : {0, 1, 2})
        call(&tExports::memoryEvent, 0xD020, bytes, write, 1);

    // None of these may get through.
    call(&tExports::serialOpenChannel, 16, bytes, 2, 0);
    call(&tExports::serialOpenChannel, 0, bytes, -1, 0);
    call(&tExports::serialCloseChannel, -1);
    // Both sides are negative but their product is 2, so a test of the product alone would let
    // this through. The next call's product is 2 to the power of 32, which is 0 in 32 bits.
    machine.showPicture(0, -2, -1, bytes);
    machine.showPicture(0, 0x10000, 0x10000, bytes);
    call(&tExports::pluginSnapshot, 2, bytes, 8);

    plugin.deinitialize();
    EXPECT_EQ(
        machine.takeTexts(),
        (Texts{"Reset undef", "EventEmulator (5, -6)", "SerialPortChanged 3", "UserPortChanged 4",
               "SerialOpenChannel (15, <1 2>, 9)", "SerialCloseChannel 15",
               "Picture (0, 2, 1, <1 2 3 4 5 6 7 8>)", "Picture (1, 2, 1, <1 2>)",
               "InterruptChanged (1, true)", "InterruptChanged (0, false)",
               "BreakPointEvent (1, 2, 768, 4, 5, 6, \"breakPoint\", -7)",
               "ReceivePluginSnapshot <1 2 3>", "MemoryEventGet 53280u",
               "MemoryEventSet (53280, 1)", "Deinitialize undef"}));
}

TEST_F(Events, TheScriptGetsItsOwnCopyOfTheHostsBytes)
{
    ASSERT_TRUE(start(R"(
        dim kept
        function Picture(format, width, height, pixels) { pixels.byte[0] = 9; kept = pixels }
        function Reset() { print(kept) })"));
    Bytes pixels = {1, 2};
    machine.showPicture(1, 2, 1, pixels.data());
    EXPECT_EQ(pixels[0], 1);
    // The copy holds in both directions: the script's 9 didn't reach the host, and this 0 must not
    // reach the script.
    pixels[1] = 0;
    machine.reset();
    EXPECT_EQ(output(), "<9 2>;");
}

TEST_F(Events, TheAnswerDecidesAWatchedAccess)
{
    // An integer answer replaces the value by its low byte, 0x141 giving 0x41, for reads and
    // writes alike. With true the cell keeps its 7, so the write of 8 is dropped. The other
    // answers let the access go ahead, numbers of other types and strings included.
    const struct {
        std::string answer;
        uint8_t read, stored;
    } cases[] = {{"0x141", 0x41, 0x41}, {"-1", 0xFF, 0xFF}, {"true", 7, 7}, {"false", 7, 8},
                 {"undef", 7, 8},       {"1.0", 7, 8},      {"1i64", 7, 8}, {"'1'", 7, 8}};
    for (const auto& expected : cases) {
        ASSERT_TRUE(start("memRegister(16, 1); dim answer = " + expected.answer + R"(
            function MemoryEventGet() { return answer }
            function MemoryEventSet() { return answer })"));
        machine.ram[16] = 7;
        EXPECT_EQ(machine.read(16), expected.read) << expected.answer;
        machine.write(16, 8);
        EXPECT_EQ(machine.ram[16], expected.stored) << expected.answer;
    }
}

TEST_F(Events, AHandlerThatReachesItselfComesToAnEnd)
{
    ASSERT_TRUE(start(R"(
        memRegister(16, 1)
        function MemoryEventGet(address) { return memGet(address) + 1 })"));
    machine.ram[16] = 100;
    // Each nested handler adds 1 to the 100 in memory, so 116 means that 16 of them ran before the
    // plain byte was read. The second read shows that the count of levels goes back down
    // afterwards.
    EXPECT_EQ(machine.read(16), 116);
    EXPECT_EQ(machine.read(16), 116);
}

TEST_F(Events, CalcComesInEmulatedTime)
{
    machine.variables["frequency"] = 1000;
    ASSERT_TRUE(start(R"(
        function Calc(cycles) { print(cycles) }
        function Reset() { setProperty("calcTime", 20) })"));
    // The first clock calls Calc at once with 5. Then 60 + 39 + 1 complete a period of 100, and
    // 250 gives one call for the whole time, not two. The final 50 stay pending.
    for (const uint32_t cycles : {5, 60, 39, 1, 250, 50})
        machine.clock(cycles);
    EXPECT_EQ(output(), "5u;100u;250u;");

    machine.reset();
    // The pending 50 and these 49 make 99, so the period already begun still ends at 100. The new
    // 20 applies from then on.
    for (const uint32_t cycles : {49, 1, 19, 1})
        machine.clock(cycles);
    EXPECT_EQ(output(), "100u;20u;");
}

TEST_F(Events, TimersRunInEmulatedTime)
{
    machine.variables["frequency"] = 1000;
    ASSERT_TRUE(start(R"(
        import sys.Timer
        dim timer = new Timer(120)
        timer.active = true
        function on_timer_timeout() { print(0) }
        function Reset() { timer.interval = -5000 })"));
    std::vector<int> times;
    // The period counts from the first clock, at now = 0, so the timer first fires at now = 120.
    for (int now = 0; now < 400; ++now) {
        machine.clock(1);
        if (!output().empty())
            times.push_back(now);
    }
    EXPECT_EQ(times, (std::vector{120, 240, 360}));

    // A timer that is overdue from the start must not stall the pump.
    machine.reset();
    // An overdue timer fires once per clock, however many cycles the clock brings.
    for (const uint32_t cycles : {50, 1, 1})
        machine.clock(cycles);
    EXPECT_EQ(output(), "0;0;0;");
}

TEST_F(Events, SoundGathersUntilTheNextCalc)
{
    ASSERT_TRUE(start("setProperty('calcTime', 0); function Sound(all) { print(all) }"));
    const Bytes samples = {1, 2, 3, 4};
    // Format 1 has two bytes a sample, so counts 2 and 1 join into 3 samples of 6 bytes, under the
    // latest rate. The block of -1 is dropped, and the second clock finds nothing to report.
    machine.playSound(1, 8000, 2, samples.data());
    machine.playSound(1, 8000, -1, samples.data());
    machine.playSound(1, 9000, 1, samples.data());
    machine.clock(1);
    machine.clock(1);
    EXPECT_EQ(output(), "(1, 9000, 3, <1 2 3 4 1 2>);");

    const Bytes megabyte(0x100000);
    machine.playSound(0, 8000, 0x100000, megabyte.data());
    machine.clock(1);
    // Exactly a megabyte may be pending. The one sample more discards everything gathered, itself
    // included, so just the 3 that follow are heard.
    machine.playSound(0, 8000, 0x100000, megabyte.data());
    machine.playSound(0, 8000, 1, samples.data());
    machine.playSound(0, 8000, 3, samples.data());
    machine.clock(1);
    EXPECT_EQ(output(), "(0, 8000, 1048576, <#1048576>);(0, 8000, 3, <1 2 3>);");
}

TEST_F(Events, SoundMayComeFromAnotherThread)
{
    ASSERT_TRUE(start(R"(
        setProperty("calcTime", 0)
        dim heard = 0
        function Sound(format, rate, count, samples) { heard += count; setUserPort(heard) })"));
    std::atomic<bool> done = false;
    std::jthread audio([&] {
        const int16_t samples[3] = {};
        for (int block = 0; block < 20000; ++block)
            call(&tExports::sound, 1, 44100, 3, samples);
        done = true;
    });
    while (!done)
        machine.clock(1);
    // The last blocks may have come after the loop's final clock, so one more is needed. The total
    // of 120000 bytes is below the limit on pending sound, so no block may be lost.
    machine.clock(1);
    EXPECT_EQ(call(&tExports::getUserPort), 60000);
}

TEST_F(Events, SerialDataComesInPiecesAndThenWhole)
{
    ASSERT_TRUE(start(R"(
        function SerialRecvDataItem(all) { print(all) }
        function SerialRecvData(all) { print("whole", all) })"));
    const uint8_t data[] = {1, 2, 3};
    call(&tExports::serialRecvData, 2, data, 2, 0);
    call(&tExports::serialRecvData, 3, data, 1, 0);
    // A refused piece must not end the message, although its last flag is set; the same goes for
    // channel 16 below.
    call(&tExports::serialRecvData, 2, data, -1, 1);
    call(&tExports::serialRecvData, 16, data, 1, 1);
    call(&tExports::serialRecvData, 2, data + 2, 1, 1);
    EXPECT_EQ(output(), "(2, <1 2>, false);(3, <1>, false);(2, <3>, true);"
                        "(\"whole\", (2, <1 2 3>, true));");

    // Closing drops the <1> that channel 3 had pending, so its next whole is <2> alone.
    call(&tExports::serialCloseChannel, 3);
    for (const int channel : {2, 3})
        call(&tExports::serialRecvData, channel, data + 1, 1, 1);
    EXPECT_EQ(output(), "(2, <2>, true);(\"whole\", (2, <2>, true));"
                        "(3, <2>, true);(\"whole\", (3, <2>, true));");
}

TEST_F(Events, SerialRequestsAreServedFromWhatIsPending)
{
    ASSERT_TRUE(start(R"(
        dim answers = (bytes(1, 2, 3), false), 0, (bytes(4, 5, 6), true), bytes(7, 8)
        answers.pushBack((bytes(9, 9, 9), true)); answers.pushBack(bytes(10, 11))
        dim asked = 0
        function SerialRequestData(channel) { return answers[asked++] })"))
        << output();
    const auto request = [&](int channel, int max) {
        Bytes bytes(2);
        // A last that is still -1 shows that the plugin left it untouched.
        int last = -1;
        bytes.resize(call(&tExports::serialRequestData, channel, bytes.data(), max, &last));
        return std::pair(bytes, last);
    };
    const std::pair<Bytes, int> expected[] = {
        {{1, 2}, 0}, {{3}, 0}, {{4, 5}, 0}, {{6}, 1}, {{7, 8}, 1}};
    // Refused requests must not ask the script, or they would use up its first answer.
    EXPECT_EQ(request(16, 2), std::pair(Bytes{}, -1));
    EXPECT_EQ(request(0, -1), std::pair(Bytes{}, -1));
    // An answer longer than the room is handed out in pieces, and last becomes 1 with the final
    // piece: {4, 5} gives 0, {6} gives 1. The answer 0 holds no bytes and is used up without an
    // empty reply. A bare buffer counts as final.
    for (const auto& answer : expected)
        EXPECT_EQ(request(0, 2), answer);

    // Opening the channel again forgets what was left of the last answer.
    EXPECT_EQ(request(0, 2), std::pair(Bytes{9, 9}, 0));
    call(&tExports::serialOpenChannel, 0, nullptr, 0, 0);
    EXPECT_EQ(request(0, 2), std::pair(Bytes{10, 11}, 1));
    EXPECT_EQ(output(), "");
}

TEST_F(Events, TheScriptsBlockTravelsInTheMachinesSnapshot)
{
    ASSERT_TRUE(start(R"(
        function RequestPluginSnapshot() { return bytes(1, 2, 3) }
        function ReceivePluginSnapshot(block) { print(block) }
        function Reset() {
            dim snapshot = saveSnapshot()
            memSet(0, 1)
            print(loadSnapshot(snapshot), memGet(0))
        })"));
    // Loading hands the block back before print runs, so <1 2 3> comes first. The 0 shows that
    // loading undid memSet.
    machine.reset();
    EXPECT_EQ(output(), "<1 2 3>;(true, 0);");

    uint8_t room[2];
    // A block of 3 bytes doesn't fit in 2, and nothing is saved rather than a part.
    EXPECT_EQ(call(&tExports::pluginSnapshot, emxSnapshotSave, room, 2), 0u);
}

TEST_F(Events, TheScriptSuppliesACartridge)
{
    // Without a mode, the size decides: up to 8192 gives 1, up to 16384 gives 0, and more gives 2,
    // cut at 32768. A given mode must come with a flag and lie within 0 to 3. An empty buffer is a
    // cartridge only if they are given. A refused answer sets both values to 1.
    const struct {
        std::string answer;
        int size, mode, flag; // A size of -1 stands for no cartridge.
    } cases[] = {
        {"zeros(8192)", 8192, 1, 1},
        {"zeros(8193)", 8193, 0, 1},
        {"zeros(16384)", 16384, 0, 1},
        {"zeros(40000)", 32768, 2, 1},
        {"zeros(16384), 2, false", 16384, 2, 0},
        {"zeros(0), 3, 300", 0, 3, 300},
        {"zeros(1), 0, 'x'", 1, 0, 0},
        {"zeros(0)", -1, 1, 1},
        {"zeros(1), 0x2, true", -1, 1, 1},
        {"zeros(1), 4, true", -1, 1, 1},
        {"zeros(1), 2", -1, 1, 1},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.answer);
        ASSERT_TRUE(
            start("function zeros(size) { dim made as buffer; made.size = size; return made }"
                  "\nfunction InitCartridge() { return " +
                  expected.answer + " }"));
        int mode = -1, flag = -1;
        const uint8_t* image = call(&tExports::initCartridge, &mode, &flag);
        EXPECT_EQ(mode, expected.mode);
        EXPECT_EQ(flag, expected.flag);
        ASSERT_EQ(image == nullptr, expected.size < 0);
        if (image) {
            Bytes padded(expected.size);
            // The image has a fixed size, and what the script doesn't fill is 0xFF.
            padded.resize(emxCartridgeSize, 0xFF);
            EXPECT_EQ(Bytes(image, image + emxCartridgeSize), padded);
        }
    }

    // Without the function, the host's values are left alone.
    ASSERT_TRUE(start(""));
    int mode = -1, flag = -1;
    EXPECT_EQ(call(&tExports::initCartridge, &mode, &flag), nullptr);
    EXPECT_EQ(std::pair(mode, flag), std::pair(-1, -1));
}

TEST_F(Events, TheScriptAddsSettings)
{
    const std::string describe = R"(function ConfigInit() {
        dim items = ("Speed", 1, "slow", 5, "fast"), (1, 0, "nameless"), 7
        items.pushBack(("A name that is too long", 8, "a", "b", "c", "d", "e", "f", "g", "h", "i"))
        foreach (20) items.pushBack(("More", true, "off", "on"))
        return items
    })";
    ASSERT_TRUE(start(describe)) << output();
    // Without ConfigChanged the script's settings aren't offered, leaving the debugger's own.
    EXPECT_EQ(plugin.settings().count, 1u);

    ASSERT_TRUE(start(describe + "\nfunction ConfigChanged(all) { print(all) }"));
    tPluginConfig config = plugin.settings();
    // The debugger and 15 of the script's items fill the 16 places. Items without a leading name
    // are skipped, as is the 5 among the options. Names are cut to 15 characters and options to 8.
    ASSERT_EQ(config.count, 16u);
    EXPECT_STREQ(config.items[0].name, "Script Debugger");
    EXPECT_EQ(config.items[1].optionCount, 2u);
    EXPECT_STREQ(config.items[1].options[1], "fast");
    EXPECT_STREQ(config.items[2].name, "A name that is ");
    EXPECT_EQ(config.items[2].optionCount, 8u);

    // The count includes the debugger's item, so 4 passes on three values. 1000 is held to the 16
    // that exist, and 0 calls no handler. The choice 8 is beyond its 8 options and arrives as 0.
    for (const uint32_t count : {0, 4, 1000}) {
        config.count = count;
        call(&tExports::configuration, emxConfigApply, &config);
    }
    EXPECT_EQ(output(), "(1, 0, 1);(1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);");
}

TEST_F(Events, TheDebuggerIsSwitchedByOptionAndBySetting)
{
    const auto isOn = [](ScriptedMachine& each) {
        return each.plugin.settings().items[0].selected;
    };
    // The option counts because start initialises the plugin afresh after this.
    machine.commandLine = "emulator --script-debug";
    ScriptedMachine other;
    ASSERT_TRUE(start("") && other.start(""));
    EXPECT_TRUE(isOn(*this));
    EXPECT_FALSE(isOn(other));

    // There is only one port for both.
    other.plugin.choose("Script Debugger", "On");
    EXPECT_FALSE(isOn(other));
    plugin.choose("Script Debugger", "Off");
    other.plugin.choose("Script Debugger", "On");
    EXPECT_FALSE(isOn(*this));
    EXPECT_TRUE(isOn(other));
}

} // namespace

/*
 * Starting and ending of the plugin is tested here: what it reports to the host, how it finds its
 * script, and what remains after a failure or an end. The fixture supplies one machine with its
 * plugin, and a ScriptedMachine adds a second where two contexts must not mix. Texts are collected
 * until output or takeTexts fetches them, so the order of those calls decides what a check sees.
 * The last test needs no machine, as it works on the list of scripts alone.
 */
#include "plugins/cuebridge/chooser/script_choice.h"
#include "tests/plugins/cuebridge/fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using Startup = Bridge;

TEST_F(Startup, TellsTheHostWhatTheScriptWants)
{
    // The flags start from 0x1F and lose a bit for a function that the script defines: sound takes
    // away 8 and leaves 0x17, UserPortChanged takes away 0x10 and leaves 0x0F. The device numbers
    // 4 and 11 are accepted, while 12 and the text '9' fall back to 8.
    const struct {
        const char* script;
        uint32_t ignoreFlags;
        int deviceNumber;
    } cases[] = {
        {"", 0x1F, 8},
        {"function sound() {}; dim serialDeviceNumber = 4", 0x17, 4},
        {"function SerialPortChanged() {}; dim serialDeviceNumber = 0x0B", 0x1D, 11},
        {"function SerialRecvDataItem() {}; dim serialDeviceNumber = 12", 0x1B, 8},
        {"function UserPortChanged() {}; dim serialDeviceNumber = '9'", 0x0F, 8},
    };
    machine.hostRecord.ignoreFlags = emxIgnoreReserved;
    for (const auto& expected : cases) {
        ASSERT_TRUE(start(expected.script)) << output();
        EXPECT_EQ(plugin.record.ignoreFlags, expected.ignoreFlags) << expected.script;
        EXPECT_EQ(plugin.record.serialDeviceNumber, expected.deviceNumber) << expected.script;
    }
    EXPECT_STREQ(plugin.record.pluginName, "C64 Korvane Plugin");
    EXPECT_STREQ(plugin.record.pluginVersion, "1.7");
}

TEST_F(Startup, RefusesARecordOfAnotherSize)
{
    // A record of another size may have its fields elsewhere, so the plugin must refuse before it
    // fills in any of those checked here.
    machine.hostRecord.size -= 4;
    EXPECT_FALSE(start(""));
    EXPECT_EQ(plugin.record.pluginName, nullptr);
    EXPECT_EQ(plugin.record.pluginContext, nullptr);
}

TEST_F(Startup, TheScriptsNameIsTheRestOfTheCommandLine)
{
    const PluginFile file("two words.kvx", "event textOut(); textOut('found')");
    // The name runs to the end of the line, spaces included. An option placed after it becomes
    // part of the name, and no such file is found.
    const struct {
        std::string commandLine;
        bool found;
    } cases[] = {
        {"emulator -x --script-file two words.kvx", true},
        // Even a name that is absolute lies in the plugin's folder.
        {"emulator --script-file " KORVANE_BINARY_DIR "/two words.kvx", false},
        {"emulator --script-file two words.kvx --script-debug", false},
    };
    for (const auto& expected : cases) {
        // The plugin has to be ended before it can be started with the next command line.
        plugin.deinitialize();
        machine.commandLine = expected.commandLine;
        EXPECT_EQ(plugin.initialize(), expected.found) << expected.commandLine;
        EXPECT_EQ(output() == "found;", expected.found) << expected.commandLine;
    }
}

TEST_F(Startup, ShowsWhyAScriptDoesNotStart)
{
    EXPECT_FALSE(start("\n\ndim 1"));
    EXPECT_FALSE(start("\nmissing()"));
    EXPECT_FALSE(start("event beep(); beep()"));
    EXPECT_EQ(machine.takeTexts(),
              (Texts{"Korvane: Dim declaration syntax error, Line: 3",
                     "Korvane: Function not found, Line: 2", "Korvane: Function not found: beep"}));
}

TEST_F(Startup, AScriptThatFailedLeavesNothingRunning)
{
    ScriptedMachine failed;
    // The timer and Reset are set up before the last line fails, so there is something that could
    // wrongly go on running.
    EXPECT_FALSE(failed.start(R"(
        import sys.Timer
        dim timer = new Timer(1)
        timer.active = true
        function on_timer_timeout() { print("timer") }
        function Reset() { print("reset") }
        missing())"));
    // The host still holds a context after the failed start and may call with it; such a call must
    // do nothing.
    EXPECT_NE(failed.plugin.record.pluginContext, nullptr);
    // Drops the error message, so that the final check sees just what runs later.
    failed.output();
    failed.call(&tExports::reset);

    // A host that names no context gets the first that started.
    machine.hostRecord.getPluginContext = [](void**) { return 0; };
    // Were the failed machine still listed, it would be the first and would get this reset in
    // place of the new one.
    ASSERT_TRUE(start("function Reset() { print(1) }"));
    machine.reset();
    for (int frame = 0; frame < 10; ++frame)
        machine.runFrame();
    EXPECT_EQ(output() + failed.output(), "1;");
}

TEST_F(Startup, AnErrorInAnEventIsShownAndTheMachineRunsOn)
{
    ASSERT_TRUE(start(R"(event beep()
        memRegister(0x1000, 1)
        function MemoryEventSet(address, value) {
            if (value == 1) beep()
            if (value == 2) return missing
            return 9
        })"));
    // When the handler fails, the byte is written as the host gave it. For 3 the handler answers,
    // and its 9 is stored instead.
    for (const uint8_t value : {1, 2}) {
        machine.write(0x1000, value);
        EXPECT_EQ(machine.ram[0x1000], value);
    }
    machine.write(0x1000, 3);
    EXPECT_EQ(machine.ram[0x1000], 9);
    EXPECT_EQ(output(), "Korvane: Function not found: beep;Korvane: Variable not found, Line: 5;");
}

TEST_F(Startup, KeepsTwoMachinesApart)
{
    constexpr const char* script = R"(
        dim keys = 0
        function EventEmulator(type, key) { keys += key; setUserPort(keys); memSet(0, keys) }
        function Deinitialize() { print(keys) })";
    ScriptedMachine other;
    // Both run the same script, so a variable shared between them would show in the sums: 1 + 2 on
    // one side and 20 on the other.
    ASSERT_TRUE(start(script) && other.start(script));
    machine.pressKey(1);
    other.machine.pressKey(20);
    machine.pressKey(2);
    EXPECT_EQ(call(&tExports::getUserPort), 3);
    EXPECT_EQ(other.call(&tExports::getUserPort), 20);
    EXPECT_EQ(machine.ram[0], 3);
    EXPECT_EQ(other.machine.ram[0], 20);

    // A context that has ended is no longer reached, nor is another in its place.
    plugin.deinitialize();
    // Starting again ends the other's first machine, which prints its 20, and makes a new one that
    // might take the place of the one just ended.
    ASSERT_TRUE(other.start(script));
    // The second end finds no machine, so Deinitialize does not print its 3 again.
    call(&tExports::deinitialize);
    uint8_t value = 0;
    EXPECT_EQ(call(&tExports::memoryEvent, 0, &value, 0, 0), emxNotHandled);
    EXPECT_EQ(call(&tExports::getUserPort), 0);
    // The new machine has seen no key and still has its lines high; the calls with the old context
    // did not touch it.
    EXPECT_EQ(other.call(&tExports::getUserPort), 0xFFFF);
    EXPECT_EQ(output(), "3;");
    EXPECT_EQ(other.output(), "20;");
}

TEST_F(Startup, SurvivesBeingEndedFromACallback)
{
    // Ends the plugin that is making this very call, while its Reset function is still under way.
    // Deinitialize still runs then, but Reset does not go on to its print.
    machine.hostRecord.restoreSnapshot = [](const void*, int) {
        emuhost::CPlugin::caller().deinitialize();
        return 0;
    };
    ASSERT_TRUE(start(R"(
        function Reset() { loadSnapshot(bytes(1, 2)); print("too late") }
        function Deinitialize() { print("ended") })"));
    machine.reset();
    EXPECT_EQ(output(), "\"ended\";");
    EXPECT_EQ(call(&tExports::getUserPort), 0);
}

TEST(ScriptChoice, ListsBothFoldersBehindTheFileDialog)
{
    const support::TempFolder folder;
    for (const char* name : {"documents/z.kvx", "documents/z.txt", "own/a.kvx", "own/z.kvx"})
        folder.write(name, "");
    cuebridge::CScriptChoice choice(folder.widePath("documents"), folder.widePath("own"));

    std::u16string labels;
    for (const auto& entry : choice.entries())
        labels += entry.label + u";";
    // Scripts from the documents folder come before those from the plugin's own, a name found in
    // both is listed twice, and other file types are left out. The entry for the dialog is number
    // 0 and is the choice at first.
    EXPECT_EQ(labels, u"Open File Dialog...;z.kvx;a.kvx;z.kvx;");
    EXPECT_TRUE(choice.wantsFileDialog());

    choice.select(3);
    EXPECT_EQ(choice.path(), folder.widePath("own/z.kvx"));
    EXPECT_FALSE(choice.wantsFileDialog());
    choice.select(0);
    EXPECT_TRUE(choice.wantsFileDialog());
    // Closing has to discard a choice already made, or the script would start all the same.
    choice.select(1);
    choice.close();
    EXPECT_TRUE(choice.path().empty() && !choice.wantsFileDialog());
}

} // namespace

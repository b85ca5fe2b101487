#include "tests/plugins/common/reentry.h"
#include "tests/plugins/cuebridge/fixture.h"

#include <functional>

namespace {

// cuebridge on a machine whose callbacks can call an export, as in CReentryHost.
struct ReentryBridge : CReentryHost {
    emuhost::CPlugin& plugin = machine.open("cuebridge");
};

// Makes the script run: by the event that it defines, or by the host's own de-initialise.
using Trigger = std::function<void(ReentryBridge&)>;

const Trigger reset = [](ReentryBridge& bridge) { bridge.machine.reset(); };

// The script is stopped where the host de-initialises the plugin, or initialises it afresh, from
// inside a callback that the script makes. Nothing more of that script runs, it calls the host no
// more, and nothing that the frames on the way out use is freed under them.
TEST(BridgeEndedInACallback, StopsTheScriptThere)
{
    const struct {
        const char* name;
        const char* script;
        const char* at;
        Trigger trigger;
    } cases[] = {
        {"a text", "function Reset() { textOut('a'); textOut('b') }", "printText", reset},
        {"a read of a range", "function Reset() { memGet(4096, 0, 16); textOut('b') }",
         "readByte 4097", reset},
        {"a write of a buffer", "function Reset() { memSet(4096, bytes(1, 2, 3, 4)) }",
         "writeByte 4097", reset},
        {"a range of a memory object",
         "import ext.emulation\nfunction Reset() { print(emulation.c64.mem.ram[4096, 16]) }",
         "readByteTyped 4097", reset},
        {"a fill of a memory object",
         "import ext.emulation\nfunction Reset() { emulation.c64.mem.ram[4096, 16] = 7 }",
         "writeByteTyped 4097", reset},
        {"a property of the emulator",
         "import ext.emulation\nfunction Reset() { emulation.mute = 1; textOut('b') }",
         "setVariable mute", reset},
        {"a snapshot", "function Reset() { saveSnapshot(); textOut('b') }", "storeSnapshot", reset},
        {"a watched write",
         "memRegister(4096, 1)\n"
         "function MemoryEventSet(address, value) { textOut('a'); textOut('b') }",
         "printText", [](ReentryBridge& bridge) { bridge.machine.write(4096, 1); }},
        {"a timer",
         "import sys.Timer\ndim timer = new Timer(1)\ntimer.active = true\n"
         "function on_timer_timeout() { textOut('a'); textOut('b') }",
         "printText",
         [](ReentryBridge& bridge) {
             for (int calls = 0; calls < 10; ++calls)
                 bridge.machine.clock(100);
         }},
        {"its own de-initialise", "function Deinitialize() { textOut('a'); textOut('b') }",
         "printText", [](ReentryBridge& bridge) { bridge.plugin.deinitialize(); }},
    };
    const PluginFile second("second.kvx", "event textOut()\nfunction Reset() { textOut('new') }\n");
    for (const bool again : {false, true}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (again ? ", initialised again" : ""));
            ReentryBridge bridge;
            bridge.machine.variables["frequency"] = 1000;
            ASSERT_TRUE(startScript(bridge.plugin, test.script))
                << bridge.machine.takeTexts().back();
            bridge.arm(test.at, [&] {
                bridge.plugin.deinitialize();
                if (!again)
                    return;
                bridge.machine.commandLine = "--script-file second.kvx";
                EXPECT_TRUE(bridge.plugin.initialize());
            });
            test.trigger(bridge);
            EXPECT_TRUE(bridge.fired);
            EXPECT_EQ(bridge.after, Texts{});
            bridge.machine.takeTexts();
            bridge.plugin.call(&tExports::reset);
            EXPECT_EQ(bridge.machine.takeTexts(), again ? Texts{"new"} : Texts{});
            // The host that is told of the end after the start has taken its own ending for the
            // last word, and would leave the new machine running.
            bridge.plugin.call(&tExports::deinitialize);
        }
    }
}

// A machine that the host ends while it starts is refused, and its script runs no further.
TEST(BridgeEndedInACallback, RefusesTheStartThatItInterrupts)
{
    for (const auto& [at, script] : {std::pair("getVariable frequency", "textOut('a')"),
                                     std::pair("printText", "textOut('a')\ntextOut('b')"),
                                     std::pair("printText", "textOut('a')")}) {
        SCOPED_TRACE(script);
        ReentryBridge bridge;
        bridge.arm(at, [&] { bridge.plugin.deinitialize(); });
        EXPECT_FALSE(startScript(bridge.plugin, script));
        EXPECT_TRUE(bridge.fired);
        EXPECT_EQ(bridge.after, Texts{});
        EXPECT_TRUE(startScript(bridge.plugin, "function Reset() { textOut('c') }"));
        bridge.machine.takeTexts();
        bridge.machine.reset();
        EXPECT_EQ(bridge.machine.takeTexts(), Texts{"c"});
    }
}

// The image that the script has answered goes with its machine, so a host that ends the machine
// meanwhile is given none.
TEST(BridgeEndedInACallback, AnswersNoCartridgeOfAnEndedMachine)
{
    ReentryBridge bridge;
    ASSERT_TRUE(startScript(bridge.plugin,
                            "dim image = bytes(1, 2, 3)\n"
                            "function InitCartridge() { textOut('a'); return image }"));
    bridge.arm("printText", [&] { bridge.plugin.deinitialize(); });
    int mode = 0;
    int flag = 0;
    EXPECT_EQ(bridge.plugin.call(&tExports::initCartridge, &mode, &flag), nullptr);
    EXPECT_TRUE(bridge.fired);
}

} // namespace

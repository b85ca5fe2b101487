#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/plugin_machine.h"

// A plugin's block of a snapshot, as a stored file brings it back, and then the work that uses
// what it has restored. KORVANE_FUZZ_PLUGIN names the plugin.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::tPluginMachine machine(KORVANE_FUZZ_PLUGIN, fuzz::browserSetting);
    machine.restart();
    machine.plugin.loadBlock({data, size});
    machine.exercise();
    return 0;
}

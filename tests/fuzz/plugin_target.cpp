#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/plugin_machine.h"

// What the targets that drive one plugin share. KORVANE_FUZZ_PLUGIN names the plugin.
namespace fuzz {

tPluginMachine& targetMachine()
{
    static tPluginMachine machine(KORVANE_FUZZ_PLUGIN, browserSetting);
    return machine;
}

} // namespace fuzz

// The module is loaded before the first input, so that all that it covers counts from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::targetMachine();
    return 0;
}

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/plugin_machine.h"

// Accesses to a plugin's registers, clocks and settings, as a program on the machine and its user
// make them, from the state in which the plugin started. KORVANE_FUZZ_PLUGIN names the plugin.
namespace {

fuzz::tPluginMachine& theMachine()
{
    static fuzz::tPluginMachine machine(KORVANE_FUZZ_PLUGIN, fuzz::browserSetting);
    return machine;
}

} // namespace

// The module is loaded before the first input, so that all that it covers counts from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    theMachine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::tPluginMachine& machine = theMachine();
    machine.restart();
    machine.play({data, size});
    return 0;
}

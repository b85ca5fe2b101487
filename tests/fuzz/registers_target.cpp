#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/plugin_machine.h"

// Accesses to a plugin's registers, clocks and settings, as a program on the machine and its user
// make them, from the state in which the plugin started.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::tPluginMachine& machine = fuzz::targetMachine();
    machine.restart();
    machine.play({data, size});
    return 0;
}

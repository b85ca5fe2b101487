#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/plugin_machine.h"

// A plugin's block of a snapshot, as a stored file brings it back, and then the work that uses
// what it has restored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::tPluginMachine& machine = fuzz::targetMachine();
    machine.restart();
    machine.plugin.loadBlock({data, size});
    machine.exercise();
    return 0;
}

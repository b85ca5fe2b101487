// memvault's transfers of 64 KB, in a host whose byte callbacks are as cheap as they can be.

#include "bench/interpreters.h"
#include "bench/rows/rows.h"
#include "bench/table.h"
#include "bench/workloads.h"

namespace bench {
namespace {

using emuhost::addressSpace;
using Memory = std::array<uint8_t, addressSpace>;

constexpr uint16_t statusRegister = 0xDF00;
constexpr uint16_t commandRegister = 0xDF01;
constexpr uint16_t lengthRegister = 0xDF07;
constexpr uint8_t endOfBlockOnly = 0x50;

// With autoload, so that each transfer leaves the registers ready for the next.
enum class Command : uint8_t { stash = 0xB0, fetch, swap, verify };

// The callbacks are plain functions without a context argument, so the memory they reach has to be
// global. The second array stands in for the expansion's memory in the bare loops.
Memory computer;
Memory expansion;

int readByte(uint16_t address, uint8_t* value, int)
{
    *value = computer[address];
    return 0;
}

int writeByte(uint16_t address, uint8_t value)
{
    computer[address] = value;
    return 0;
}

template <typename Step>
void measureTransfer(const std::string& name, Command command, Step bareStep)
{
    constexpr int transfersPerTrial = 100;
    tQuietMachine machine;
    // The callbacks are in place before the plugin is loaded with this host record.
    machine.hostRecord.readByte = readByte;
    machine.hostRecord.writeByte = writeByte;
    const tPluginHost& host = machine.load("memvault").record;
    // A length of 0 means 65536.
    machine.write(lengthRegister, 0);
    machine.write(lengthRegister + 1, 0);

    const Trial ours = repeated(transfersPerTrial, [&] {
        machine.write(commandRegister, static_cast<uint8_t>(command));
        // The status is read straight after the command, so the transfer must be complete by the
        // time the write returns. Any other status throws.
        expectResult(name, machine.read(statusRegister), endOfBlockOnly);
    });
    const Trial reference = repeated(transfersPerTrial, [&] {
        // The counter is wider than an address: a 16-bit one would wrap from 65535 to 0 and never
        // end the loop.
        for (uint32_t address = 0; address < addressSpace; ++address) {
            // A step answers false to end the loop early, which only verify does, at the first
            // differing byte.
            if (!bareStep(host, static_cast<uint16_t>(address)))
                break;
        }
    });
    printComparison("memvault: " + name + " 64 KB", compare(ours, reference, 21), "a bare loop", 2);
}

} // namespace

void measureTransfers()
{
    // The bare steps go through the host's callbacks as well, so both sides pay for the indirect
    // calls.
    measureTransfer("stash", Command::stash, [](const tPluginHost& host, uint16_t address) {
        host.readByte(address, &expansion[address], false);
        return true;
    });
    measureTransfer("fetch", Command::fetch, [](const tPluginHost& host, uint16_t address) {
        host.writeByte(address, expansion[address]);
        return true;
    });
    measureTransfer("swap", Command::swap, [](const tPluginHost& host, uint16_t address) {
        // The old byte is kept first, because the read overwrites it.
        const uint8_t value = expansion[address];
        host.readByte(address, &expansion[address], false);
        host.writeByte(address, value);
        return true;
    });
    measureTransfer("verify", Command::verify, [](const tPluginHost& host, uint16_t address) {
        uint8_t value;
        host.readByte(address, &value, false);
        return value == expansion[address];
    });
}

} // namespace bench

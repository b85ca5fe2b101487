/*
 * Turns fuzz bytes into register accesses, clock ticks, resets and setting changes on a machine
 * that holds one plugin. The constructor keeps the block the plugin starts with, so that a caller
 * can restore it before each input. One path then plays an input's accesses, while the other works
 * through whatever state a loaded block left behind.
 */
#include "tests/fuzz/plugin_machine.h"

#include "engine/core/byte_order.h"

namespace fuzz {
namespace {

// The two pages of the expansions' registers, the page whose first byte may start a transfer, and
// plain RAM for the transfers.
constexpr uint8_t pages[] = {0xDE, 0xDF, 0xFF, 0x10};
constexpr uint16_t firstRegister = 0xDE00;
constexpr uint16_t lastRegister = 0xDFFF;

enum class Access : uint8_t { read, peek, write, clock, userPort, reset, configure, count };

} // namespace

tPluginMachine::tPluginMachine(std::string_view name, std::string_view untouchable)
    : plugin(machine.load(name)), untouchable(untouchable), freshBlock(plugin.saveBlock())
{
    // Tracing is off and printed text is dropped, so repeated inputs leave no output.
    machine.trace = emuhost::Trace::off;
    machine.printText = [](const char*) {};
}

void tPluginMachine::play(std::span<const uint8_t> accesses)
{
    TByteReader reader(accesses);
    while (reader.remaining() >= 3) {
        const uint8_t kind = reader.byte();
        const uint8_t low = reader.byte();
        const uint8_t high = reader.byte();
        // Bits 4 and 5 of the first byte pick the page and its low four bits, modulo 7, the
        // access: 0x12 0x01 0x07 writes 7 to 0xDF01. One or two bytes left at the end are ignored.
        const auto address = static_cast<uint16_t>(pages[kind >> 4 & 3] << 8 | low);
        switch (Access((kind & 0x0F) % uint8_t(Access::count))) {
        case Access::read:
            machine.read(address);
            break;
        case Access::peek:
            machine.read(address, true);
            break;
        case Access::write:
            machine.write(address, high);
            break;
        case Access::clock:
            machine.clock(low | high << 8);
            break;
        case Access::userPort:
            if (plugin.exports.setUserPort) {
                plugin.call(&emuhost::tExports::setUserPort, low | high << 8, uint32_t(kind));
                plugin.call(&emuhost::tExports::getUserPort);
            }
            break;
        case Access::reset:
            machine.reset();
            break;
        case Access::configure: {
            tPluginConfig config = plugin.settings();
            // A plugin without settings, or an item without options, would make the remainders
            // below divide by zero.
            if (config.count == 0)
                break;
            // The item is a reference into the local config, so the choice made here is what the
            // plugin receives.
            tPluginConfigItem& item = config.items[low % config.count];
            if (item.optionCount == 0 || untouchable == item.name)
                break;
            item.selected = high % item.optionCount;
            plugin.call(&emuhost::tExports::configuration, emxConfigApply, &config);
            break;
        }
        case Access::count:
            break;
        }
    }
}

void tPluginMachine::exercise()
{
    for (uint32_t address = firstRegister; address <= lastRegister; ++address) {
        // Peeking comes first, while the register is still as the previous access left it.
        machine.read(static_cast<uint16_t>(address), true);
        machine.read(static_cast<uint16_t>(address));
    }
    machine.clock(20000);
    if (plugin.exports.getUserPort)
        plugin.call(&emuhost::tExports::getUserPort);
    plugin.saveBlock();
}

} // namespace fuzz

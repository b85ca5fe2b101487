#include "plugins/dialbox/hardware.h"

#include "plugins/dialbox/snapshot.h"

namespace dialbox {
namespace {

// The other flags say something about this host and this user, not about the saved machine.
constexpr auto restoredFlags = TFlags<PluginFlag>::fromBits(0xFF);

} // namespace

CHardware::CHardware(const tPluginHost& host, tLastingState& state)
    : state(state), acia(state.modem.acia, state.modem.wiring, host, modemHub),
      userPort(state.modem.userPort, modemHub), reu(plugin::CReu::config2M, host, ramImage)
{
    if (state.reuState)
        reu.loadState(*state.reuState);
    state.pluginFlags.set(PluginFlag::hostTooOld, host.hostVersion < emxInterfaceVersion);
    applyPluginFlags();
}

CHardware::~CHardware()
{
    std::copy_n(reu.statePointer(), reu.stateSize(), state.reuState.emplace().begin());
}

void CHardware::applyPluginFlags()
{
    if (has(PluginFlag::hostTooOld))
        state.pluginFlags.clear(PluginFlag::userPort);

    modemHub.clearDevices();
    if (has(PluginFlag::acia))
        modemHub.addDevice(acia);
    if (has(PluginFlag::userPort))
        modemHub.addDevice(userPort);

    // The unit's registers outlast being switched off; its RAM does not, and a transfer under way
    // must not go on into the cleared image.
    if (!has(PluginFlag::reu)) {
        reu.abandonTransfer();
        ramImage.clear();
    }
}

void CHardware::clock(uint32_t cycles)
{
    if (has(PluginFlag::reu))
        reu.clock(cycles);
    modemHub.pump(cycles);
}

uint8_t CHardware::read(uint16_t address, bool peek)
{
    if (reachesAcia(address))
        return acia.readRegister(address % CAcia::registerCount);
    if (reachesReu(address))
        return reu.readRegister(address, peek);
    return plugin::openBus;
}

void CHardware::write(uint16_t address, uint8_t value)
{
    if (reachesAcia(address))
        acia.writeRegister(address % CAcia::registerCount, value);
    else if (reachesReu(address))
        reu.writeRegister(address, value, /*fromCpu=*/true);
}

uint32_t CHardware::getUserPort() const
{
    return has(PluginFlag::userPort) ? userPort.getUserPort() : uint32_t{emxUserPortIdle};
}

void CHardware::setUserPort(uint32_t lines, uint32_t cycles)
{
    if (has(PluginFlag::userPort))
        userPort.setUserPort(lines, cycles);
}

uint32_t CHardware::save(std::span<uint8_t> buffer) const
{
    return writeSnapshot({.pluginFlags = state.pluginFlags.bits(),
                          .reuState = {reu.statePointer(), reu.stateSize()},
                          .sliceStart = ramImage.sliceStart(),
                          .slice = ramImage.slice(),
                          .modem = state.modem},
                         buffer);
}

bool CHardware::load(std::span<const uint8_t> block)
{
    const std::optional<tSnapshot> snapshot = readSnapshot(block, state.modem);
    if (!snapshot)
        return false;

    reu.loadState(snapshot->reuState);
    ramImage.restore(snapshot->sliceStart, snapshot->slice);
    state.modem = snapshot->modem;
    state.pluginFlags = state.pluginFlags.without(restoredFlags) |
                        (TFlags<PluginFlag>::fromBits(snapshot->pluginFlags) & restoredFlags);
    applyPluginFlags();
    return true;
}

// The ACIA answers throughout its page, where it hides the expansion unit.
bool CHardware::reachesAcia(uint16_t address) const
{
    return has(PluginFlag::acia) &&
           (address >= plugin::expansionSecondPage) ==
               (state.modem.wiring.aciaBase >= plugin::expansionSecondPage);
}

bool CHardware::reachesReu(uint16_t address) const
{
    return has(PluginFlag::reu) && address >= plugin::expansionSecondPage;
}

} // namespace dialbox

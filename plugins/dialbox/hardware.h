#pragma once

#include "engine/core/flags.h"
#include "plugins/common/reu.h"
#include "plugins/dialbox/modem_state.h"
#include "plugins/dialbox/serial/modem.h"

#include <optional>

namespace dialbox {

enum class PluginFlag : uint32_t {
    reu = 0x001,
    acia = 0x002,
    userPort = 0x004,
    hostTooOld = 0x100, // Keeps the user port off.
    webConfig = 0x200
};
void enableFlags(PluginFlag);

// Settings and registers: what outlasts the hardware, from one initialisation to the next.
struct tLastingState {
    TFlags<PluginFlag> pluginFlags = PluginFlag::reu | PluginFlag::acia;
    tModemState modem;

    // Left behind by the last hardware, if there was any.
    std::optional<std::array<uint8_t, sizeof(plugin::tReuState)>> reuState;
};

// The plugin as the emulated computer sees it: the ACIA, the user-port line and the RAM expansion
// unit, with their snapshot. It opens nothing; the outside is whatever streams its hub is given.
class CHardware {
public:
    // Both must outlive the hardware.
    CHardware(const tPluginHost& host, tLastingState& state);
    CHardware(const CHardware&) = delete;
    CHardware& operator=(const CHardware&) = delete;
    ~CHardware();

    CModem& hub() { return modemHub; }

    // Fits and removes devices as the flags now say. Input that was waiting for them is lost.
    void applyPluginFlags();

    // Ends a transfer under way, for a plugin that the host has let go.
    void retire() { reu.abandonTransfer(); }

    void clock(uint32_t cycles);

    // Accesses to the two pages of the expansion area.
    uint8_t read(uint16_t address, bool peek);
    void write(uint16_t address, uint8_t value);

    uint32_t getUserPort() const;
    void setUserPort(uint32_t lines, uint32_t cycles);

    // Answers the size of the snapshot, and writes it if the buffer has that much room.
    uint32_t save(std::span<uint8_t> buffer) const;

    // Answers false, having changed nothing, for a damaged snapshot.
    bool load(std::span<const uint8_t> block);

private:
    bool has(PluginFlag flag) const { return state.pluginFlags.has(flag); }
    bool reachesAcia(uint16_t address) const;
    bool reachesReu(uint16_t address) const;

    tLastingState& state;
    CModem modemHub;
    CAcia acia;
    C232 userPort;
    plugin::CRamImage ramImage;
    plugin::CReu reu;
};

} // namespace dialbox

#pragma once

#include "plugins/cuebridge/content.h"
#include "plugins/interface/korvane_plugin.h"

// What a script can ask of the emulator; docs/plugins/cuebridge.md gives the parameters.
//
// A single argument comes as itself, several come as an array. No function fails: given arguments
// of the wrong shape, or no current context where it needs one, it does nothing and answers false
// or undef.
namespace cuebridge {

using HostFunction = CContent(const CContentView& arguments);

HostFunction memGet;
HostFunction memSet;
HostFunction memRegister;
HostFunction memUnregister;
HostFunction getMemoryTypes;
HostFunction setCartridge;

HostFunction keyEvent;
HostFunction joyEvent;
HostFunction joyPaddles;
HostFunction setUserPort;
HostFunction setSerialPort;
HostFunction setSerialDevice;
HostFunction getSerialDevice;

HostFunction cpuInfo;
HostFunction setInterrupt;
HostFunction setBreakPoint;
HostFunction setDeviceContext;
HostFunction getProperty;
HostFunction setProperty;
HostFunction loadSnapshot;
HostFunction saveSnapshot;
HostFunction textOut;

constexpr int32_t addressSpace = 0x10000;

// The array in which scripts see a processor's state.
CContent describeCpu(const tCpuState& state, const char* text);

// The time between two Calc events, in milliseconds.
int32_t calcTime();
bool setCalcTime(const CContentView& milliseconds);

} // namespace cuebridge

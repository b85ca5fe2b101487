#pragma once

#include "plugins/interface/korvane_plugin.h"

#include <string_view>

namespace cuebridge {

// The callbacks of the latest EMX_Initialize, shared by all machines. Before the first, and where
// only the engine has loaded this module, they all fail harmlessly.
extern tPluginHost hostRecord;

void adoptHost(const tPluginHost& host);

// Puts the pluginContext of the machine that is calling into `name`, if the host tells. For any
// thread. An answer of a flag and a pointer together would be put together in memory and read
// back at once, which waits for the stores.
bool askContextName(void*& name);

// The longest text or variable name that is exchanged with the host, in bytes.
constexpr size_t maxTextLength = 511;

// Shows a text to the user, cut to that length.
void showText(std::u16string_view text);

// An int variable of the host. A missing one reads as 0.
int32_t hostInt(const char* name);
bool setHostInt(const char* name, int32_t value);

// Makes a device the one that the host's callbacks act on.
bool selectDevice(int device);

// Selects a device until the end of the scope. It converts to false if the host refused.
class CDeviceGuard {
public:
    explicit CDeviceGuard(int device);
    CDeviceGuard(const CDeviceGuard&) = delete;
    CDeviceGuard& operator=(const CDeviceGuard&) = delete;
    ~CDeviceGuard();

    explicit operator bool() const { return selected; }

private:
    const int previous;
    const bool selected;
};

} // namespace cuebridge

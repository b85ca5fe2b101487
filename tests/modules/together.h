#pragma once

#include "tests/plugins/dialbox/modem_fixture.h"

// The plugins in one process. Each module brings its own copy of our static libraries and, on
// Windows, of the C++ runtime, and they must not get in each other's way.
class Together : public dialbox::Modem {
protected:
    emuhost::CPlugin& reelcast = machine.load("reelcast");
    emuhost::CPlugin& loopshot = machine.load("loopshot");

    // memvault wants the same addresses as the modem, so it has a machine to itself.
    emuhost::CMachine second;
    emuhost::CPlugin& memvault = second.load("memvault");
};

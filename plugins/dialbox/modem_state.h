#pragma once

#include "plugins/dialbox/serial/acia.h"
#include "plugins/dialbox/serial/user_port.h"

namespace dialbox {

// Where the bytes go, laid out as a snapshot stores it. The texts are zero-terminated UTF-8.
struct tOutputSettings {
    char netIp[64] = "0.0.0.0";
    int32_t netPort = 23;
    char filePath[256] = "";
    char fileArgs[256] = "";
};

// All that the configuration page can change. It is plain data, and all of it goes into snapshots.
struct tModemState {
    tAciaWiring wiring;
    tAciaState acia;
    tUserPortState userPort;
    tOutputSettings outputs;
};

} // namespace dialbox

#pragma once

#include "plugins/dialbox/modem_state.h"
#include "plugins/dialbox/serial/modem.h"

#include <string>

namespace dialbox {

// A program and its arguments, as the user wrote them.
struct tProgram {
    std::string filePath;
    std::string fileArgs;

    static tProgram of(const tOutputSettings& outputs)
    {
        return {outputs.filePath, outputs.fileArgs};
    }

    bool operator==(const tProgram&) const = default;
};

enum class NetworkOutput { none, plain, tls };

// Each gives the hub a stream, unless the settings are empty or make no sense.
void addProgramOutput(CModem& hub, const tProgram& program);
NetworkOutput addNetworkOutput(CModem& hub, const tOutputSettings& outputs);

} // namespace dialbox

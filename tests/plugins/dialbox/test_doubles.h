#pragma once

#include "engine/core/encoding.h"
#include "plugins/dialbox/serial/interfaces.h"

#include <string>
#include <vector>

namespace dialbox {

using Texts = std::vector<std::string>;

// Stands in for the hub, and keeps each piece that a device sends apart.
struct RecordingHub : IModemSend {
    void send(std::span<const uint8_t> bytes) override { lines.emplace_back(asText(bytes)); }

    Texts lines;
};

} // namespace dialbox

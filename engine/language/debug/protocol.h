#pragma once

#include "engine/core/buffer.h"
#include "engine/language/runtime/debugger.h"

#include <string>
#include <variant>

// The messages between the debug server and its clients, as docs/debug-protocol.md describes them.
// Nothing here knows of sockets.
namespace Korvane {

struct tResumeRequest {
    StepMode stepMode;
};

struct tSourceRequest {
    int32_t id;
};

struct tSourceListRequest {};

struct tBreakpointRequest {
    tSourcePos position;
    bool on;
};

struct tVariableRequest {
    // What a damaged request asks for, so that it gets the empty reply.
    static constexpr uint32_t noFrame = UINT32_MAX;

    uint32_t frameIndex = noFrame;
    std::u16string name = {};
};

// The first stands for bytes that are passed over without a reply.
using DebugRequest = std::variant<std::monostate, tResumeRequest, tSourceRequest,
                                  tSourceListRequest, tBreakpointRequest, tVariableRequest>;

// Takes one request off the front of the bytes. Nothing, if more of it has to arrive first.
std::optional<DebugRequest> takeRequest(std::span<const uint8_t>& received);

// Each of these is a whole message that keeps to the size limit, or empty if none can be made.
TBuffer stoppedMessage(const tDebugSnapshot& snapshot);
TBuffer sourceMessage(int32_t id);
TBuffer sourceListMessage();
TBuffer breakpointMessage(const tSourcePos& position, bool isSet);
TBuffer contextEndedMessage();
TBuffer variableMessage(std::span<const uint8_t> tree);

} // namespace Korvane

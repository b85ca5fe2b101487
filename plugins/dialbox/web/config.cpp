#include "plugins/dialbox/web/config.h"

#include "engine/core/encoding.h"

namespace dialbox {

CConfig::CConfig(tModemState& state, std::function<void()> outputsPosted)
    : conversation(state, std::move(outputsPosted)),
      server(*this, {.port = webPort, .host = {127, 0, 0, 1}}, /*keepListening=*/true)
{}

void CConfig::poll()
{
    // A conversation that is over gets one more poll, for its last reply.
    const bool lastPoll = conversation.isOver();
    if (server.poll() == StreamState::ended || lastPoll) {
        server.dropClient();
        conversation.restart();
    }
}

void CConfig::send(IStreamRecv& source, std::span<const uint8_t> bytes)
{
    source.queue(asBytes(conversation.receive(asText(bytes))));
}

} // namespace dialbox

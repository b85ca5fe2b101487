#pragma once

#include "plugins/dialbox/modem_state.h"
#include "plugins/dialbox/web/http_request.h"

#include <functional>
#include <string>
#include <string_view>

namespace dialbox {

// The configuration page's side of one HTTP connection, free of sockets: requests go in, in pieces
// of any size, and replies come out.
class CConversation {
public:
    // `outputsPosted` is called once the form of the outputs has been applied to the state.
    CConversation(tModemState& state, std::function<void()> outputsPosted)
        : state(state), outputsPosted(std::move(outputsPosted))
    {}

    // Answers the reply to the request that these bytes complete, if any.
    std::string receive(std::string_view bytes);

    // After a dropped or refused request nothing more is heard, since the rest of its bytes could
    // be made to look like a request of their own. The connection should then be closed.
    bool isOver() const { return over; }

    // Begins anew, for the next connection.
    void restart();

private:
    std::string handleRequest(const tHttpRequest& request);
    void handlePost(const tHttpRequest& request);

    tModemState& state;
    std::function<void()> outputsPosted;
    std::string requestBuffer;
    bool over = false;
};

} // namespace dialbox

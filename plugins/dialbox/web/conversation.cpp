#include "plugins/dialbox/web/conversation.h"

#include "engine/core/ascii.h"
#include "plugins/dialbox/web/page.h"
#include "plugins/dialbox/web/settings_table.h"

namespace dialbox {
namespace {

constexpr std::string_view pageHeaders = "Cache-Control: no-cache\r\n"
                                         "Content-Type: text/html; charset=utf-8\r\n";

// "Connection: Close" only tells the client; closing is left to it.
std::string reply(std::string_view status, std::string_view headers, std::string_view body,
                  bool keepAlive)
{
    std::string text = "HTTP/1.1 ";
    text.append(status).append("\r\n").append(headers);
    text.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    text.append("Connection: ").append(keepAlive ? "Keep-Alive" : "Close").append("\r\n\r\n");
    text.append(body);
    return text;
}

} // namespace

std::string CConversation::receive(std::string_view bytes)
{
    if (over)
        return {};

    requestBuffer += bytes;
    const tHttpRequest request = parseRequest(requestBuffer);
    if (request.status == RequestStatus::incomplete)
        return {};

    std::string answer;
    if (request.status == RequestStatus::complete)
        answer = handleRequest(request);
    else if (request.status == RequestStatus::foreign)
        answer = reply("403 Forbidden", {}, {}, false);
    over = request.status != RequestStatus::complete;
    requestBuffer.clear();
    return answer;
}

void CConversation::restart()
{
    requestBuffer.clear();
    over = false;
}

std::string CConversation::handleRequest(const tHttpRequest& request)
{
    if (request.method == "OPTIONS")
        return reply("200 OK", {}, {}, request.keepAlive);

    const bool posts = !request.body.empty();
    if (request.method != (posts ? "POST" : "GET"))
        return reply("500 Internal Server Error", pageHeaders, {}, request.keepAlive);

    if (posts)
        handlePost(request);
    return reply("200 OK", pageHeaders, renderPage(state), request.keepAlive);
}

void CConversation::handlePost(const tHttpRequest& request)
{
    const auto goesTo = [&](std::string_view uri) { return equalsIgnoringCase(request.uri, uri); };
    const bool toOutputs = goesTo("/output.conf");
    if (toOutputs || goesTo("/acia.conf") || goesTo("/userport.conf"))
        applyForm(state, request.body);
    if (toOutputs)
        outputsPosted();
}

} // namespace dialbox

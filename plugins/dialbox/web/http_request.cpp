#include "plugins/dialbox/web/http_request.h"

#include "engine/core/ascii.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace dialbox {
namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view headEnd = "\r\n\r\n";
constexpr std::string_view blanks = " \t";
constexpr size_t npos = std::string_view::npos;

constexpr size_t maxRequestSize = 0xFFFF;
constexpr size_t maxHeaderLine = 255;
constexpr size_t maxFieldValue = 511;

// Removes the text up to and including the separator, and answers what stood before it. Without a
// separator that is the whole text.
std::string_view takeUntil(std::string_view& text, std::string_view separator)
{
    const std::string_view piece = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(text.size(), piece.size() + separator.size()));
    return piece;
}

std::string_view trimmed(std::string_view text)
{
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(blanks)));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

// A foreign name that resolves to the loopback address would make its site's pages same-origin.
bool isOwnHost(std::string_view host)
{
    constexpr std::string_view port = ":8084";
    if (host.ends_with(port))
        host.remove_suffix(port.size());
    return equalsIgnoringCase(host, "localhost") || host == "127.0.0.1";
}

bool isOwnOrigin(std::string_view origin)
{
    return origin == "http://localhost:8084" || origin == "http://127.0.0.1:8084";
}

struct tHeaders {
    bool foreign = false;
    std::string_view contentLength;
    std::string_view connection;
};

// An overlong line hides the ordinary headers from there on, but never a foreign sender.
tHeaders scanHeaders(std::string_view lines)
{
    tHeaders headers;
    bool hidden = false;
    while (!lines.empty()) {
        const std::string_view line = takeUntil(lines, lineEnd);
        hidden |= line.size() > maxHeaderLine;
        const size_t colon = line.find(':');
        if (colon == npos)
            continue;

        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "host"))
            headers.foreign |= !isOwnHost(value);
        else if (equalsIgnoringCase(name, "origin"))
            headers.foreign |= !isOwnOrigin(value);
        else if (!hidden && equalsIgnoringCase(name, "content-length"))
            headers.contentLength = value;
        else if (!hidden && equalsIgnoringCase(name, "connection"))
            headers.connection = value;
    }
    return headers;
}

bool isRequestLine(std::string_view line)
{
    return (line.starts_with("GET") || line.starts_with("POST") || line.starts_with("OPTIONS")) &&
           std::ranges::count(line, ' ') >= 2;
}

bool keepsAlive(std::string_view version, std::string_view connection)
{
    return version.starts_with("HTTP/1.0") ? equalsIgnoringCase(connection, "keep-alive")
                                           : !equalsIgnoringCase(connection, "close");
}

} // namespace

tHttpRequest parseRequest(std::string_view received)
{
    const RequestStatus unfinished =
        received.size() > maxRequestSize ? RequestStatus::dropped : RequestStatus::incomplete;
    const size_t headSize = received.find(headEnd);
    if (headSize == npos)
        return {unfinished};

    std::string_view head = received.substr(0, headSize);
    std::string_view requestLine = takeUntil(head, lineEnd);
    const tHeaders headers = scanHeaders(head);
    if (headers.foreign)
        return {RequestStatus::foreign};

    const int32_t bodySize = parseDecimal(headers.contentLength).value_or(-1);
    if (!isRequestLine(requestLine) || bodySize < 0 || size_t(bodySize) > maxRequestSize)
        return {RequestStatus::dropped};

    const std::string_view body = received.substr(headSize + headEnd.size(), bodySize);
    if (body.size() < size_t(bodySize))
        return {unfinished};

    const std::string_view method = takeUntil(requestLine, " ");
    const std::string_view uri = takeUntil(requestLine, " ");
    const std::string_view version = requestLine;
    return {RequestStatus::complete, method, uri, body, keepsAlive(version, headers.connection)};
}

std::optional<std::string_view> formField(std::string_view body, std::string_view name)
{
    const std::string endOfPartHeader = '"' + std::string(name) + "\"\r\n\r\n";
    const size_t start = body.find(endOfPartHeader);
    if (start == npos)
        return std::nullopt;

    const std::string_view rest = body.substr(start + endOfPartHeader.size());
    const size_t length = rest.find(lineEnd);
    if (length == npos || length > maxFieldValue)
        return std::nullopt;
    return rest.substr(0, length);
}

std::optional<int32_t> parseDecimal(std::string_view text)
{
    text = trimmed(text);
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);

    int32_t number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec == std::errc::result_out_of_range)
        return std::nullopt;
    return number;
}

} // namespace dialbox

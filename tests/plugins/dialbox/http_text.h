/*
 * Composes raw HTTP texts for the page tests and looks for parts in the answers.
 */
#pragma once

#include <string>
#include <vector>

namespace dialbox {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string postRequest(const std::string& uri, const Fields& fields,
                               const std::string& headers = {})
{
    std::string body;
    for (const auto& [name, value] : fields)
        body +=
            "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--B--\r\n";
    // The length counts the body alone; without fields that is the 7 bytes of the closing
    // boundary. Each line in headers must bring its own line end, because the blank line follows
    // directly.
    return "POST " + uri + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           headers + "\r\n" + body;
}

inline const std::string getRequest = "GET / HTTP/1.1\r\n\r\n";
inline const std::string forbidden =
    "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: Close\r\n\r\n";

inline bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != text.npos;
}

} // namespace dialbox

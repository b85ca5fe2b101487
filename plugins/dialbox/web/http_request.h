#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dialbox {

constexpr uint16_t webPort = 8084;
constexpr std::string_view webPageUrl = "http://localhost:8084/";

enum class RequestStatus {
    incomplete, // More bytes may yet complete it.
    dropped,    // Malformed or too large.
    foreign,    // Sent by another site's page, or to a name that is not the loopback's.
    complete
};

// A request, as views into the received text. Only a complete one has more than its status.
struct tHttpRequest {
    RequestStatus status = RequestStatus::incomplete;
    std::string_view method = {};
    std::string_view uri = {};
    std::string_view body = {};
    bool keepAlive = false;
};

// Reads the request at the start of the text, and ignores whatever follows it.
tHttpRequest parseRequest(std::string_view received);

// Finds a field's value in a multipart/form-data body. Values are single lines.
std::optional<std::string_view> formField(std::string_view body, std::string_view name);

// Reads the number at the start of a text, 0 if there is none. Answers nothing if it overflows.
std::optional<int32_t> parseDecimal(std::string_view text);

} // namespace dialbox

#pragma once

// The pieces of the byte forms that the conversions of buffers share with serialisation.

#include "engine/core/byte_order.h"
#include "engine/core/date_time.h"
#include "engine/core/string.h"

constexpr std::string_view utf16Mark = "\xFF\xFE";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// The empty date if the bytes run out.
TDateTime readDate(TByteReader& reader);

// UTF-16LE or UTF-8 behind its byte-order mark, otherwise Latin-1 up to the first zero.
TString decodeText(std::span<const uint8_t> bytes);

#pragma once

#include "engine/core/string.h"

#include <optional>

namespace Korvane {

// The text of a script file: UTF-16LE or UTF-8 by its byte-order mark, otherwise the ANSI code
// page. Nothing if it cannot be read.
std::optional<TString> readTextFile(std::u16string_view path);

} // namespace Korvane

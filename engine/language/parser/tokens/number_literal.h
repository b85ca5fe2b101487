#pragma once

#include "engine/core/value/value.h"

namespace Korvane {

// The number that the whole word spells, or undef. Prefixes and suffixes choose the type, an
// integer that is too large saturates, and what is no integer may still be a float: 09, 1e3, inf.
TValue numberLiteral(std::u16string_view word);

} // namespace Korvane

#pragma once

#include "engine/core/value/value.h"

namespace Korvane {

// The number by a format of C's printf, whose leading "%" may be left out. The text is the same on
// every system and in every locale. It is empty if it would be too long, or if the format asks for
// anything but one number.
TString formatNumber(const TValue& number, std::u16string_view format);

} // namespace Korvane

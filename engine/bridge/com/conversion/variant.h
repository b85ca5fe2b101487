#pragma once

#include "engine/bridge/com/base/automation.h"
#include "engine/core/value/value.h"

// Between the values of scripts and those of OLE Automation. No conversion fails: what the other
// side has no form for arrives as undef or as VT_EMPTY.
namespace Korvane {

// A variant that is a reference gives what it refers to.
TValue comVariantToValue(const VARIANT& variant);
// The value's own form if there is no target, or if it cannot be converted to that.
TVariant comValueToVariant(const TValue& value, VARTYPE target = VT_EMPTY);

// What stands for a declared type: the value of a zeroed variant.
TValue comEmptyValue(VARTYPE type);
// The arguments of an Invoke, which come last first, as the one value that a script call takes.
TValue comArgumentsToValue(std::span<const VARIANT> arguments);

} // namespace Korvane

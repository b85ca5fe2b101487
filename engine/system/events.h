#pragma once

#include "engine/object/model/object.h"

namespace Korvane {

// The caller for a call that is made in another's place. On behalf of a script it reaches private
// methods and global functions; on behalf of the host it does not.
inline tCaller onBehalfOf(tCaller caller)
{
    return caller.context ? tCaller{caller.context, {}} : tCaller{};
}

// Runs the handler of a system object's event. A function that the handler itself misses counts as
// a missing handler, and is no error either.
tErrorInfo raiseEvent(const tEventTarget& target, std::u16string_view event,
                      const TValue& arguments, TValue& result, tCaller caller);

} // namespace Korvane

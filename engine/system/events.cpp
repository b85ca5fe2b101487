#include "engine/system/events.h"

#include "engine/language/runtime/call_context.h"

namespace Korvane {

tErrorInfo raiseEvent(const tEventTarget& target, std::u16string_view event,
                      const TValue& arguments, TValue& result, tCaller caller)
{
    const tErrorInfo error = target.fire(event, arguments, result, onBehalfOf(caller));
    if (error.code != Error::functionNotFound)
        return error;
    if (caller.context) {
        caller.context->error = {};
        caller.context->status = {};
    }
    return {};
}

} // namespace Korvane

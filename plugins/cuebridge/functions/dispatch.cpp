/*
 * Leads the events that a script fires to the host functions of the same name. attachHostFunctions
 * registers one callback with the engine; that callback strips the handler's prefix, looks the
 * rest up in a sorted table and passes the function's answer back through the engine's result
 * record.
 */
#include "plugins/cuebridge/functions/dispatch.h"

#include "engine/core/ascii.h"
#include "plugins/common/export_guard.h"
#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/functions/host_functions.h"

#include <algorithm>

namespace cuebridge {

namespace {

constexpr const char16_t* sinkName = u"script";
constexpr std::u16string_view handlerPrefix = u"on_script_";

struct tFunctionEntry {
    std::u16string_view name;
    HostFunction* function;
};

// Sorted by name, whatever the case.
constexpr tFunctionEntry functionTable[] = {
    {u"cpuInfo", cpuInfo},
    {u"getMemoryTypes", getMemoryTypes},
    {u"getProperty", getProperty},
    {u"getSerialDevice", getSerialDevice},
    {u"joyEvent", joyEvent},
    {u"joyPaddles", joyPaddles},
    {u"keyEvent", keyEvent},
    {u"loadSnapshot", loadSnapshot},
    {u"memGet", memGet},
    {u"memRegister", memRegister},
    {u"memSet", memSet},
    {u"memUnregister", memUnregister},
    {u"saveSnapshot", saveSnapshot},
    {u"setBreakPoint", setBreakPoint},
    {u"setCartridge", setCartridge},
    {u"setDeviceContext", setDeviceContext},
    {u"setInterrupt", setInterrupt},
    {u"setProperty", setProperty},
    {u"setSerialDevice", setSerialDevice},
    {u"setSerialPort", setSerialPort},
    {u"setUserPort", setUserPort},
    {u"textOut", textOut},
};

HostFunction* findFunction(std::u16string_view name)
{
    const auto* entry =
        std::ranges::lower_bound(functionTable, name, tLessIgnoringCase{}, &tFunctionEntry::name);
    // The search stops at the first entry that is not less than the name, which need not be the
    // name itself: "memory" stops at "memRegister". Hence the second comparison, after the check
    // for the end.
    const bool found = entry != std::end(functionTable) && equalsIgnoringCase(entry->name, name);
    return found ? entry->function : nullptr;
}

// Any answer but success stops the script.
int scriptCallbackDispatch(KVL_Context*, const KVL_Char* handler, tContent* arguments,
                           tContent* result, void*)
{
    return plugin::guarded<int>(kvlFailed, [&] {
        // "on_script_memGet" loses its first 10 characters and leaves "memGet". The prefix holds
        // the sink name, so the two constants have to change together.
        const std::u16string_view name = std::u16string_view(handler).substr(handlerPrefix.size());
        if (HostFunction* function = findFunction(name)) {
            *result = function(*arguments).release();
            return kvlOk;
        }
        if (tBridgeContext* context = currentContext())
            context->script.noteUnknownFunction(name);
        return kvlFailed;
    });
}

} // namespace

void attachHostFunctions(KVL_Context* engineContext)
{
    // No user data is registered, as the callback and the host functions find their machine
    // through currentContext().
    KVL_RegisterEventCallback(engineContext, sinkName, scriptCallbackDispatch, nullptr);
}

} // namespace cuebridge

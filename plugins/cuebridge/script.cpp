#include "plugins/cuebridge/script.h"

#include "engine/core/scope_guard.h"
#include "platform/encoding.h"
#include "plugins/cuebridge/functions/dispatch.h"
#include "plugins/cuebridge/host.h"

namespace cuebridge {

namespace {

// A handler can reach itself again by way of the host, as memGet in MemoryEventGet does. The engine
// sees separate calls in that, so the limit is ours to keep.
constexpr int maxNestedEvents = 16;
int nestedEvents = 0;

// What the engine reports, without a place, for a file that it cannot read.
constexpr uint32_t unreadableFile = 45;
constexpr int32_t noPlace = -1;

} // namespace

bool CScript::open()
{
    engineContext.reset(KVL_CreateContext());
    contextObject = KVL_ContextObject(engineContext.get());
    attachHostFunctions(engineContext.get());
    return isOpen();
}

bool CScript::start(const std::u16string& path)
{
    if (KVL_CompileFile(engineContext.get(), path.c_str()) != kvlOk) {
        const tErrorReport* report = KVL_GetError(engineContext.get());
        if (report && report->code == unreadableFile && report->position.sourceId == noPlace)
            showText(u"Korvane: The script " + path + u" cannot be read");
        else
            reportError();
        return false;
    }
    if (!succeeds(KVL_Call(contextObject, nullptr)))
        return false;

    auto* globalClass = KVL_ObjectClass(contextObject);
    for (size_t event = 0; event < eventCount; ++event)
        eventMask[event] = KVL_IsFunction(globalClass, eventNames[event]) == kvlOk;
    return true;
}

void CScript::close()
{
    eventMask.reset();
    debuggerOn = false;
    contextObject = nullptr;
    engineContext.reset();
}

CContent CScript::global(const char16_t* name) const
{
    CContent value;
    KVL_GetProperty(contextObject, name, value.receiver(), nullptr);
    return value;
}

void CScript::setDebugger(bool on)
{
    if (on == debuggerOn)
        return;
    const auto* address = on ? u"127.0.0.1" : nullptr;
    debuggerOn = KVL_SetupDebugServer(engineContext.get(), address) == kvlOk && on;
}

CContent CScript::callScriptEvent(Event event, const CContentView& arguments)
{
    CContent result;
    if (nestedEvents < maxNestedEvents) {
        const TScopedValue<int> nesting(nestedEvents, nestedEvents + 1);
        // A refusal inside a timer's handler is never reported, and must not pass for this call's.
        unknownFunction.clear();
        const auto* name = eventNames[static_cast<size_t>(event)];
        succeeds(KVL_CallFunction(contextObject, name, &arguments.record(), result.receiver()));
    }
    return result;
}

bool CScript::succeeds(int result)
{
    if (result != kvlOk)
        reportError();
    return result == kvlOk;
}

void CScript::reportError()
{
    if (!unknownFunction.empty()) {
        showText(u"Korvane: Function not found: " + std::exchange(unknownFunction, {}));
    } else if (const tErrorReport* report = KVL_GetError(engineContext.get())) {
        showText(u"Korvane: " + std::u16string(report->message) + u", Line: " +
                 platform::fromAnsi(std::to_string(report->position.line + 1)));
    }
}

} // namespace cuebridge

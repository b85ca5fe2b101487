#include "engine/api/context.h"
#include "engine/api/exports/guarded.h"
#include "engine/api/library.h"
#include "engine/object/registry/import_registry.h"
#include "engine/system/timer.h"

using namespace Korvane;
using namespace Korvane::KorvaneExternal;

namespace {

// The work answers whether it has succeeded, or nothing if it cannot fail. The context lives until
// then, even if a callback releases it.
int useContext(KVL_Context* handle, auto work)
{
    tGlobal* used = fromHandle(handle);
    if (!used)
        return kvlNullArgument;
    return locked(kvlFailed, [&]() -> int {
        const TUnknownPointerT<tGlobal> context = used;
        if constexpr (std::is_void_v<decltype(work(*context))>)
            work(*context);
        else if (!work(*context))
            return kvlFailed;
        return kvlOk;
    });
}

} // namespace

int KVL_InterfaceVersion()
{
    return kvlInterfaceVersion;
}

KVL_Context* KVL_CreateContext()
{
    return guarded(nullptr, [] {
        engineStartup();
        return toContextHandle(makeUnknown<tGlobal>().detach());
    });
}

// A thread that waits to call the context's object is let in first: its call then holds the object,
// as a callback's would, and ends as one does when its script ends under it.
void KVL_ReleaseContext(KVL_Context* context)
{
    useContext(context, [](tGlobal& used) {
        TEngineLock::engine().yieldToWaiters();
        used.close();
    });
}

int KVL_Compile(KVL_Context* context, const KVL_Char* text)
{
    if (!text)
        return kvlNullArgument;
    return useContext(context, [&](tGlobal& used) { return used.compile(text); });
}

int KVL_CompileFile(KVL_Context* context, const KVL_Char* path)
{
    if (!path)
        return kvlNullArgument;
    return useContext(context, [&](tGlobal& used) { return used.compileFile(path); });
}

void KVL_ClearCompile(KVL_Context* context)
{
    useContext(context, [](tGlobal& used) { used.global().reset(); });
}

KVL_Object* KVL_ContextObject(KVL_Context* context)
{
    const tGlobal* asked = fromHandle(context);
    return asked ? toHandle(&asked->global().object()) : nullptr;
}

KVL_Class* KVL_GetClass(KVL_Context* context, const KVL_Char* name)
{
    return KVL_GetSubClass(KVL_ObjectClass(KVL_ContextObject(context)), name);
}

const tErrorReport* KVL_GetError(KVL_Context* context)
{
    tGlobal* asked = fromHandle(context);
    return asked ? &asked->errorReport() : nullptr;
}

int KVL_SetClassAccessFilter(KVL_Context* context, const KVL_Char* filter)
{
    return useContext(context, [&](tGlobal& used) { used.global().setClassAccessFilter(filter); });
}

const KVL_Char* KVL_GetBuiltInClasses()
{
    return locked(u"", [] {
        engineStartup();
        return lastingText(TImportRegistry::instance().listClasses());
    });
}

int KVL_SetupDebugServer(KVL_Context* context, const KVL_Char* address)
{
    return useContext(context, [&](tGlobal& used) { return used.setupDebugServer(address); });
}

void KVL_RegisterEventCallback(KVL_Context* context, const KVL_Char* name,
                               KVL_EventCallback callback, void* cookie)
{
    useContext(context, [&](tGlobal& used) { used.setEventCallback(name, callback, cookie); });
}

int KVL_CallTimer(int elapsedMs)
{
    return guarded(0, [&] { return TSysTimer::tick(elapsedMs); });
}

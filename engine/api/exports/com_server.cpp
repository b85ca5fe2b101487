// The entry points by which the library is an in-process COM server.

#include "engine/api/korvane.h"
#include "engine/bridge/com/base/com_base.h"
#include "engine/bridge/com/server/com_export.h"
#include "engine/bridge/com/server/registration.h"
#include "engine/bridge/com/server/server_lock.h"
#include "engine/core/immortal.h"
#include "engine/core/scope_guard.h"
#include "platform/module.h"
#include "platform/path.h"

#include <olectl.h>

using namespace Korvane;

namespace {

constexpr std::u16string_view companionName = u"script.kvx";

std::atomic<KVL_Context*> serverContext = nullptr;

bool startCompanion(KVL_Context* context)
{
    const std::u16string library = platform::ownModulePath();
    const std::u16string script = platform::joinPath(platform::folderOf(library), companionName);
    if (library.empty() || KVL_CompileFile(context, script.c_str()) != kvlOk) {
        // What stands before the error has been exported already.
        KVL_ClearCompile(context);
        return false;
    }
    KVL_Call(KVL_ContextObject(context), nullptr);
    return true;
}

// Runs the script beside the library, once. False if that has not compiled.
bool comServerContext()
{
    // The script may come back here, by importing one of its own classes.
    static TImmortal<std::recursive_mutex> mutex;
    static bool isCompiled = false;

    const std::lock_guard lock(*mutex);
    if (serverContext)
        return isCompiled;
    serverContext = KVL_CreateContext();
    if (!serverContext)
        return false;
    // Made after the library's own end has been arranged, so it runs before that.
    static const TScopeExit atUnload([] { KVL_ReleaseContext(serverContext.exchange(nullptr)); });
    isCompiled = startCompanion(serverContext);
    return isCompiled;
}

} // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    setOptional(out, nullptr);
    return answerCom([&] {
        comServerContext();
        return comServerGetClassObject(clsid, iid, out);
    });
}

STDAPI DllCanUnloadNow()
{
    return serverContext && TServerLock::isLocked() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer()
{
    return answerCom([] { return comServerContext() ? comServerRegister() : SELFREG_E_CLASS; });
}

STDAPI DllUnregisterServer()
{
    return answerCom(comServerUnregister);
}

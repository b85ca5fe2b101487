#pragma once

#include "engine/api/handles.h"
#include "engine/language/program/global_object.h"

#include <mutex>

namespace Korvane {
class TDebugServer;
}

namespace Korvane::KorvaneExternal {

// What stands behind a context handle: a script, and the host's end of its errors and events. The
// handle is one reference, and whatever calls the host holds another meanwhile.
class tGlobal final : public IObject, private IScope, private IErrorHandler {
public:
    tGlobal();

    // Ends the script and gives up the handle's reference.
    void close();

    TObjectScriptGlobal& global() const { return *globalObject; }
    bool compile(const TString& text);
    bool compileFile(std::u16string_view path);
    const tErrorReport& errorReport();

    // False if the name is taken.
    bool addUserClass(IClass& added);
    void setEventCallback(TString name, KVL_EventCallback newCallback, void* newCookie);
    // Ends the running server, if any. False if the new one cannot be started.
    bool setupDebugServer(const char16_t* address);

private:
    IScope& scope() override { return *this; }
    IClass* getClass() override { return nullptr; }

    tReading getProperty(const TString&, const TValue&, tCaller) override { return {}; }
    Error setProperty(const TString&, const TValue&, const TValue&, tCaller) override
    {
        return Error::ok;
    }

    // Hands an event to the host.
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result, tCaller) override;
    void onError(const tErrorInfo& error) override;

    bool compileWith(auto compiler);

    const TUnknownPointerT<TObjectScriptGlobal> globalObject;
    std::vector<TClassPointer> userClasses;
    std::shared_ptr<TDebugServer> debugServer;
    KVL_EventCallback callback = nullptr;
    void* cookie = nullptr;
    bool isClosed = false;

    // The worker thread of a Server reports its errors too.
    std::mutex errorLock;
    tErrorInfo lastError;
    tErrorReport report = {};
};

// Null for a handle that stands for no context.
inline tGlobal* fromHandle(KVL_Context* handle)
{
    return handle != KVL_NO_CONTEXT ? reinterpret_cast<tGlobal*>(handle) : nullptr;
}

inline KVL_Context* toContextHandle(tGlobal* context)
{
    return reinterpret_cast<KVL_Context*>(context);
}

} // namespace Korvane::KorvaneExternal

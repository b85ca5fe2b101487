/*
 * Ties a script to the host that opened it: it compiles, records the last error, passes events to
 * the host's callback and runs a debug server. The constructor makes the context the script's
 * error handler, so compile results and errors raised later meet in onError, from where
 * errorReport copies them out. Closing undoes these ties before it resets the script, and the
 * context may end when close returns.
 */
#include "engine/api/context.h"

#include "engine/api/content.h"
#include "engine/core/encoding.h"
#include "engine/language/debug/server.h"
#include "engine/language/parser/parser.h"

#include <tuple>

namespace Korvane::KorvaneExternal {

static_assert(offsetof(tErrorReport, message) == sizeof(void*));
static_assert(offsetof(tErrorReport, position) == 2 * sizeof(void*));

tGlobal::tGlobal() : globalObject(TObjectScriptGlobal::create())
{
    global().setErrorHandler(this);
}

void tGlobal::close()
{
    // The host hears of the objects that go, and may come back here.
    if (std::exchange(isClosed, true))
        return;
    // Takes over the handle's reference and drops it on return, so the context lives through the
    // steps below.
    const auto handle = TUnknownPointerT<tGlobal>::adopt(this);
    setupDebugServer(nullptr);
    global().setErrorHandler(nullptr);
    global().setEventSink(nullptr, {});
    global().reset();
    // The member is emptied before the classes go, so a call that comes back finds no half-cleared
    // list.
    for (TClassPointer& userClass : std::exchange(userClasses, {})) {
        global().removeClass(userClass->name());
        userClass = {};
    }
}

bool tGlobal::compileWith(auto compiler)
{
    const std::shared_ptr<TScript> script = globalObject->script();
    const tErrorInfo outcome = compiler(*script);
    // Runs on success too, so a good compile wipes the error of an earlier one.
    onError(outcome);
    return !outcome;
}

bool tGlobal::compile(const TString& text)
{
    return compileWith([&](TScript& script) { return Korvane::compile(script, text); });
}

bool tGlobal::compileFile(std::u16string_view path)
{
    return compileWith([&](TScript& script) { return Korvane::compileFile(script, path); });
}

void tGlobal::onError(const tErrorInfo& error)
{
    const std::lock_guard lock(errorLock);
    lastError = error;
}

// The host reads the record without a lock, so asking again with no new error leaves it alone:
// another thread may be reading it.
const tErrorReport& tGlobal::errorReport()
{
    const std::lock_guard lock(errorLock);
    const auto& [offset, length, line, sourceId] = lastError.position;
    const tErrorReport current = {static_cast<uint32_t>(lastError.code),
                                  errorText(lastError.code).data(),
                                  {offset, length, line, sourceId}};
    const auto fields = [](const tErrorReport& one) {
        const auto& [offset, length, line, sourceId] = one.position;
        return std::tuple(one.code, one.message, offset, length, line, sourceId);
    };
    if (fields(current) != fields(report))
        report = current;
    return report;
}

bool tGlobal::addUserClass(IClass& added)
{
    if (!global().addClass(added))
        return false;
    // Recorded only once the name is accepted, since close removes each listed class by name.
    userClasses.emplace_back(&added);
    return true;
}

void tGlobal::setEventCallback(TString name, KVL_EventCallback newCallback, void* newCookie)
{
    global().setEventSink(this, std::move(name));
    callback = newCallback;
    cookie = newCookie;
}

bool tGlobal::setupDebugServer(const char16_t* address)
{
    // The old server is detached before it stops, and stays gone even if the new one fails to
    // start.
    globalObject->setDebugger(nullptr);
    if (const std::shared_ptr<TDebugServer> old = std::exchange(debugServer, nullptr))
        old->stop();
    if (!address)
        return true;

    const auto server = std::make_shared<TDebugServer>(globalObject->script()->globalClass());
    // A closed context takes no new server, as close has already stopped the last one and won't
    // run again.
    if (isClosed || !server->start(toMultibyte(address)))
        return false;
    debugServer = server;
    globalObject->setDebugger(server);
    return true;
}

tErrorInfo tGlobal::call(const TString& name, const TValue& arguments, TValue& result, tCaller)
{
    if (!callback)
        return Error::functionNotFound;
    TContent returned;
    // The lent arguments last until the callback has returned; a nonzero answer leaves result
    // untouched.
    if (callback(toContextHandle(this), name.c_str(), TLentContent(arguments).get(), returned.get(),
                 cookie) != 0)
        return {tSourcePos(), Error::stopped};
    result = contentToValue(returned.get());
    return {};
}

} // namespace Korvane::KorvaneExternal

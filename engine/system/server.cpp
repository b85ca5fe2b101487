#include "engine/system/server.h"

#include "engine/language/program/script.h"
#include "engine/language/program/script_object.h"
#include "engine/language/runtime/call_context.h"
#include "engine/object/registry/import_registry.h"
#include "engine/system/arguments.h"
#include "engine/system/events.h"

namespace Korvane {
namespace {

// What follows the object and the name of the function, again as one value.
TValue passedOn(const TArray& arguments)
{
    const auto rest = arguments.values().subspan(2);
    if (rest.size() <= 1)
        return rest.empty() ? TValue() : rest.front();
    TArray several;
    for (const TValue& argument : rest)
        several.append(argument);
    return several;
}

} // namespace

TSystemClass& TSysServer::systemClass()
{
    static constexpr tSysPropertyEntry properties[] = {
        property<&TSysServer::getCallObject>(u"callObject", TValueType::object),
        property<&TSysServer::getRunning>(u"running", TValueType::boolean),
        property<&TSysServer::getSingleCall, &TSysServer::setSingleCall>(u"singleCall",
                                                                         TValueType::boolean),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&TSysServer::callResult>(u"callResult", u"(result as undef)", {}, MethodFlag::event),
        method<&TSysServer::start>(
            u"init", u"(call as object, function as string, arguments, ...) as undef"),
        method<&TSysServer::deliverResults>(u"on_timer_timeout", u"()", {}, MethodFlag::generated),
        method<&TSysServer::stop>(u"stop", u"()"),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"Server", properties, methods, instanceOf<TSysServer>});
    return *described;
}

void TSysServer::setSingleCall(const TValue& value)
{
    singleCall = value.toBool();
    if (worker)
        worker->setSingleCall(singleCall);
}

tErrorInfo TSysServer::start(const TValue& arguments, TValue& result, tCaller caller)
{
    // Converted first, since that may run script code which starts this very Server.
    const TString functionName = argumentAt(arguments, 1).toString();
    stop();
    result = false;
    if (!hasTwoArguments(arguments))
        return Error::argumentsMismatch;
    callObject = objectOf(argumentAt(arguments, 0));
    if (!callObject || functionName.isEmpty())
        return {};

    // A script that may not use timers gets no results this way either.
    result = true;
    if (TImportRegistry::instance().findClass(u"sys.timer", caller.global()) != Error::ok)
        return Error::missingObject;

    if (!startWorker(functionName, passedOn(arguments.asArray()), caller)) {
        stop();
        result = false;
    }
    return {};
}

bool TSysServer::startWorker(const TString& functionName, const TValue& arguments, tCaller caller)
{
    const TObjectPointer timer = TSysTimer::systemClass().createInstance(0, {u"timer", this});
    resultTimer = static_cast<TSysTimer*>(timer.get());
    resultTimer->setSingleShot(true);

    TScript* callerScript = caller.context ? caller.context->script.get() : nullptr;
    const tBinding callee = bindingOf(*callObject);
    TScript* calleeScript = callee ? callee.view->script() : nullptr;
    worker = std::make_shared<TServerWorker>(*callObject, functionName, arguments, *resultTimer);
    worker->setSingleCall(singleCall);

    // A script must not lose its variables while the function runs in it.
    for (TScript* script : {callerScript, calleeScript}) {
        if (script)
            script->addWorker(worker);
    }
    return worker->launch();
}

// The wait for the old worker lets other threads in, and one of them may start this Server again
// meanwhile. Its worker is stopped too, before the timer that it activates goes.
void TSysServer::stop()
{
    while (const std::shared_ptr<TServerWorker> stopped = std::move(worker))
        stopped->halt();
    resultTimer.reset();
    callObject.reset();
}

tErrorInfo TSysServer::callResult(const TValue& arguments, TValue& result, tCaller caller)
{
    return raiseEvent(eventTarget, u"callResult", arguments, result, caller);
}

tErrorInfo TSysServer::deliverResults(const TValue&, TValue& result, tCaller caller)
{
    // A quick function refills the queue as fast as it is emptied, and the tick has to end.
    for (size_t delivered = 0; delivered < TServerWorker::maxQueued; ++delivered) {
        if (caller.context && caller.context->failed())
            break;
        const std::optional<TValue> next = worker ? worker->popResult() : std::nullopt;
        if (!next)
            return {};
        callResult(*next, result, caller);
    }
    if (resultTimer)
        resultTimer->activate(true);
    return {};
}

} // namespace Korvane

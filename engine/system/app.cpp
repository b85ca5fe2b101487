#include "engine/system/app.h"

#include "engine/core/io/engine_lock.h"
#include "engine/core/scope_guard.h"
#include "engine/system/io/stream.h"
#include "engine/system/native/console.h"
#include "platform/environment.h"

namespace Korvane {
namespace {

void print(const TValue& arguments)
{
    console().print(arguments.toDisplayString());
}

void writeLog(const TValue& arguments)
{
    console().log(arguments.toDisplayString());
}

// The engine's lock is given up before the console's is taken, so that a thread that waits for
// its turn at the console keeps nobody out of the engine.
TString getString()
{
    return withoutEngineLock([] { return console().getString(); });
}

tReading cmdLine(const TValue& index)
{
    return tReading::of(console().cmdLine(), index.isDefined() ? index : TValue());
}

TString getEnv(const TValue& name)
{
    return console().getEnv(name.toString());
}

Error setEnv(const TValue& value, const TValue& index)
{
    const TString name = index.toString();
    if (!name.isEmpty() && !platform::isVariableName(name))
        return Error::constantVariable;
    console().setEnv(name, value.toString());
    return Error::ok;
}

// One object for all scripts on all threads, so it outlives them and is merely closed at unload.
TSysStream& makeStdStream()
{
    static TImmortal<TSysStream> stream;
    static const TScopeExit atUnload([] { stream->close(); });
    stream->addRef();
    const auto [input, output] = console().stdHandles();
    stream->borrow(input, output);
    return *stream;
}

TValue stdStream()
{
    static TSysStream& stream = makeStdStream();
    return TValue::ofObject(&stream, true, false, {});
}

} // namespace

TSystemClass& TSysApp::systemClass()
{
    static constexpr tSysPropertyEntry properties[] = {
        property<cmdLine>(u"cmdLine", TValueType::string, MemberFlag::indexed),
        property<getEnv, setEnv>(u"env", TValueType::string, MemberFlag::indexed),
        property<stdStream>(u"stdStream", u"Stream"),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<getString>(u"getString", u"() as string"),
        method<writeLog>(u"log", u"( value as string, ... )"),
        method<print>(u"print", u"( value as string, ... )"),
    };
    static TImmortal<TSystemClass> described(tSysClassEntry{u"App", properties, methods});
    return *described;
}

} // namespace Korvane

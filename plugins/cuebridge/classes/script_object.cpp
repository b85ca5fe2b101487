/*
 * Connects the engine's objects to the servants that do the work. Declaring a class registers the
 * callbacks here and stores the class in the engine's cookie; creating an object finds it there
 * and stores a new servant in the object's own cookie. Calls and property accesses then go through
 * `serve`, which looks up the servant and turns its answer into the engine's result code.
 */
#include "plugins/cuebridge/classes/script_object.h"

#include "plugins/common/export_guard.h"
#include "plugins/cuebridge/context_list.h"
#include "plugins/interface/korvane_plugin.h"

namespace cuebridge {

namespace {

IScriptObject* servantOf(KVL_Object* object)
{
    return static_cast<IScriptObject*>(KVL_GetUserObjectCookie(object));
}

int attachServant(KVL_Object* object, int device)
{
    const auto* scriptClass =
        static_cast<const tScriptClass*>(KVL_GetUserClassCookie(KVL_UserObjectStatic(object)));
    return plugin::guarded<int>(kvlFailed, [&] {
        // From here on the cookie owns the servant, until `onReleaseInstance` takes it back.
        return KVL_SetUserObjectCookie(object, scriptClass->create(device).release());
    });
}

int onCreateInstance(KVL_Object* object, tContent* arguments)
{
    // The argument is the device number that `newObject` passes: 2 makes a servant for device 2.
    return attachServant(object, CContentView(*arguments).value());
}

void onReleaseInstance(KVL_Object* object)
{
    // The servant is deleted on return, after its cookie has been cleared; an access that comes
    // later finds none and fails. This runs even when the context has ended, or the servant would
    // leak.
    const std::unique_ptr<IScriptObject> servant(servantOf(object));
    KVL_SetUserObjectCookie(object, nullptr);
}

// `access` is given the object's servant, and answers whether that has served. Nothing is served
// once the host has ended the context: the engine still reads back what an assignment has set.
template <typename Access>
int serve(KVL_Object* object, Access access)
{
    if (currentContextEnded())
        return kvlFailed;
    IScriptObject* servant = servantOf(object);
    const bool served = servant && plugin::guarded(false, [&] { return access(*servant); });
    return served ? kvlOk : kvlFailed;
}

bool handOver(Answer answer, tContent* result)
{
    // The content is given away to the engine. On a refusal the result stays as it was.
    if (answer)
        *result = answer->release();
    return answer.has_value();
}

int onCallMethod(KVL_Object* object, int member, tContent* arguments, tContent* result)
{
    return serve(object, [&](IScriptObject& servant) {
        return handOver(servant.callMethod(member, *arguments), result);
    });
}

int onGetProperty(KVL_Object* object, int member, tContent* result, tContent* index)
{
    return serve(object, [&](IScriptObject& servant) {
        return handOver(servant.getProperty(member, *index), result);
    });
}

int onSetProperty(KVL_Object* object, int member, tContent* value, tContent* index)
{
    return serve(object, [&](IScriptObject& servant) {
        return servant.setProperty(member, *value, *index);
    });
}

} // namespace

bool ScriptBase::isComputer() const
{
    return device == emxDeviceComputer;
}

void tScriptClass::declareOn(KVL_Object* userClass)
{
    handle = userClass;
    // The cookie must be set before `attachServant` below reads it. It points to this object,
    // which therefore has to outlive the engine's class.
    KVL_SetUserClassCookie(userClass, this);
    KVL_SetUserClassInstanceCallback(userClass, onCreateInstance, onReleaseInstance);
    for (const tPropertyRow& row : properties) {
        KVL_DeclareUserClassProperty(userClass, row.name, row.member, row.flags, &row.defaultValue,
                                     onGetProperty, onSetProperty);
    }
    for (const tMethodRow& row : methods) {
        KVL_DeclareUserClassFunction(userClass, row.name, row.member, row.flags, onCallMethod,
                                     row.signature);
    }
    // A static class is its own object and gets its servant right now, so whatever the servant's
    // constructor creates must be declared already.
    if (isStatic) {
        KVL_SetUserClassStaticCallback(userClass, onReleaseInstance);
        attachServant(userClass, emxDeviceComputer);
    }
}

CContent tScriptClass::newObject(int device) const
{
    CContent object;
    const CContentView argument(device);
    // The engine calls back into `onCreateInstance` with this argument before the call returns.
    KVL_CreateInstance(KVL_UserClass(handle), object.receiver(), &argument.record(), nullptr,
                       nullptr);
    return object;
}

} // namespace cuebridge

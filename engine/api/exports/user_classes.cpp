#include "engine/api/context.h"
#include "engine/api/exports/guarded.h"
#include "engine/api/user_class.h"

using namespace Korvane;
using namespace Korvane::KorvaneExternal;

namespace {

TDllObject* userObjectOf(KVL_Object* handle)
{
    return dynamic_cast<TDllObject*>(fromHandle(handle));
}

TDllClass* userClassOf(KVL_Object* handle)
{
    const TDllObject* object = userObjectOf(handle);
    return object ? &object->userClass() : nullptr;
}

// What a host declares is read by the calls of scripts, which may run on other threads.
int changeClass(KVL_Object* handle, auto change)
{
    TDllClass* changed = userClassOf(handle);
    if (!changed)
        return kvlNullArgument;
    locked([&] { change(*changed); });
    return kvlOk;
}

} // namespace

KVL_Object* KVL_RegisterUserClass(KVL_Context* context, const KVL_Char* name)
{
    if (!context || !name)
        return nullptr;
    return locked(nullptr, [&]() -> KVL_Object* {
        if (context == KVL_NO_CONTEXT)
            return toHandle(new TDllClass(name));
        const auto declared = makeUnknown<TDllClass>(name);
        return fromHandle(context)->addUserClass(*declared) ? toHandle(declared.get()) : nullptr;
    });
}

int KVL_DeclareUserClassFunction(KVL_Object* userClass, const KVL_Char* name, int member,
                                 unsigned flags, KVL_FunctionCallback callback,
                                 const KVL_Char* signature)
{
    TDllClass* declaring = userClassOf(userClass);
    if (!declaring || !name)
        return kvlNullArgument;
    return locked(kvlFailed, [&] {
        return declaring->declareFunction(name, member, flags, callback, signature);
    });
}

int KVL_DeclareUserClassProperty(KVL_Object* userClass, const KVL_Char* name, int member,
                                 unsigned flags, const tContent* defaultValue,
                                 KVL_GetterCallback getter, KVL_SetterCallback setter)
{
    TDllClass* declaring = userClassOf(userClass);
    if (!declaring || !name)
        return kvlNullArgument;
    return locked(kvlFailed, [&] {
        return declaring->declareProperty(name, member, flags, defaultValue, getter, setter);
    });
}

int KVL_SetUserClassInstanceCallback(KVL_Object* userClass, KVL_CreateCallback create,
                                     KVL_ReleaseCallback release)
{
    return changeClass(userClass, [&](TDllClass& changed) {
        changed.createCallback = create;
        changed.releaseCallback = release;
    });
}

int KVL_SetUserClassStaticCallback(KVL_Object* userClass, KVL_StaticCallback callback)
{
    return changeClass(userClass, [&](TDllClass& changed) { changed.staticCallback = callback; });
}

int KVL_SetUserClassCookie(KVL_Object* userClass, void* cookie)
{
    return changeClass(userClass, [&](TDllClass& changed) { changed.classCookie = cookie; });
}

void* KVL_GetUserClassCookie(KVL_Object* userClass)
{
    const TDllClass* asked = userClassOf(userClass);
    return asked ? locked(nullptr, [&] { return asked->classCookie; }) : nullptr;
}

int KVL_SetUserObjectCookie(KVL_Object* object, void* cookie)
{
    TDllObject* changed = userObjectOf(object);
    if (!changed)
        return kvlNullArgument;
    locked([&] { changed->objectCookie = cookie; });
    return kvlOk;
}

void* KVL_GetUserObjectCookie(KVL_Object* object)
{
    const TDllObject* asked = userObjectOf(object);
    return asked ? locked(nullptr, [&] { return asked->objectCookie; }) : nullptr;
}

KVL_Object* KVL_UserObjectStatic(KVL_Object* object)
{
    return toHandle(userClassOf(object));
}

KVL_Class* KVL_UserClass(KVL_Object* userClass)
{
    return toClassHandle(userClassOf(userClass));
}

KVL_Class* KVL_UserObjectClass(KVL_Object* object)
{
    return KVL_ObjectClass(object);
}

KVL_Object* KVL_UserObject(KVL_Object* object)
{
    return object;
}

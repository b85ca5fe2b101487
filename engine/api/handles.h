#pragma once

#include "engine/api/korvane.h"
#include "engine/object/model/class.h"

// What the opaque handles of the public header stand for.
namespace Korvane::KorvaneExternal {

inline IObject* fromHandle(KVL_Object* handle)
{
    return reinterpret_cast<IObject*>(handle);
}

inline KVL_Object* toHandle(IObject* object)
{
    return reinterpret_cast<KVL_Object*>(object);
}

inline IClass* fromHandle(KVL_Class* handle)
{
    return reinterpret_cast<IClass*>(handle);
}

inline KVL_Class* toClassHandle(IClass* described)
{
    return reinterpret_cast<KVL_Class*>(described);
}

} // namespace Korvane::KorvaneExternal

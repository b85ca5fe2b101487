#include "engine/api/content.h"
#include "engine/api/exports/guarded.h"
#include "engine/api/library.h"
#include "engine/language/program/entry.h"

using namespace Korvane;
using namespace Korvane::KorvaneExternal;

namespace {

// The work answers whether it has succeeded. The object lives until then, even if a callback
// releases it or its context.
int holdObject(KVL_Object* handle, auto work)
{
    if (!handle)
        return kvlNullArgument;
    return guarded(kvlFailed, [&]() -> int {
        const TObjectHold held(*fromHandle(handle));
        return work(held) ? kvlOk : kvlFailed;
    });
}

int useObject(KVL_Object* handle, auto work)
{
    return holdObject(handle, [&](const TObjectHold& held) { return work(*held); });
}

// Where to look for a property that the object itself does not have.
IScope* staticScopeBeside(IObject& object)
{
    IClass* ownClass = object.getClass();
    IScope* statics = ownClass ? ownClass->staticScope() : nullptr;
    return statics != &object.scope() ? statics : nullptr;
}

// An array of one element is one argument, and not a list of them.
std::span<const tContent> separate(const tContent* arguments)
{
    if (!arguments || arguments->tag == kvlUndef)
        return {};
    const bool isList = arguments->tag == kvlArray && elementsOf(*arguments).size() > 1;
    return isList ? elementsOf(*arguments) : std::span(arguments, 1);
}

// Hosts call their scripts at a high rate, so the usual call allocates nothing.
Error callMethod(const TObjectHold& held, std::u16string_view name, const tContent* arguments,
                 TValue& result)
{
    IObject& object = *held;
    if (scriptClassOf(object)) {
        const std::span<const tContent> each = separate(arguments);
        const auto convert = [&](size_t position) { return contentToValue(each[position]); };
        if (const std::optional<Error> outcome =
                callScriptMethodDirectly(held.binding(), name, each.size(), convert, result))
            return *outcome;
    }
    return object.scope().call(name, contentToValue(arguments), result).code;
}

// The length of a name that a host calls, which is short. Four units a round take one branch back
// instead of four, and out of line the name stays in a register while it is measured.
[[gnu::noinline]] size_t lengthOf(const KVL_Char* name)
{
    for (size_t length = 0;; length += 4) {
        if (!name[length])
            return length;
        if (!name[length + 1])
            return length + 1;
        if (!name[length + 2])
            return length + 2;
        if (!name[length + 3])
            return length + 3;
    }
}

void deliver(const TValue& value, tContent* result)
{
    if (result)
        TContent::deliver(value, *result);
}

} // namespace

int KVL_Call(KVL_Object* object, const tContent* arguments)
{
    return useObject(object,
                     [&](IObject& used) { return !used.scope().run(contentToValue(arguments)); });
}

int KVL_CallFunction(KVL_Object* object, const KVL_Char* name, const tContent* arguments,
                     tContent* result)
{
    if (!name)
        return kvlNullArgument;
    const std::u16string_view called(name, lengthOf(name));
    return holdObject(object, [&](const TObjectHold& held) {
        TValue answer;
        if (callMethod(held, called, arguments, answer) != Error::ok)
            return false;
        deliver(answer, result);
        return true;
    });
}

int KVL_GetProperty(KVL_Object* object, const KVL_Char* name, tContent* result,
                    const tContent* index)
{
    if (!name)
        return kvlNullArgument;
    return useObject(object, [&](IObject& used) {
        const TString property = name;
        const TValue key = contentToValue(index);
        tReading reading = used.scope().getProperty(property, key);
        if (IScope* statics = reading ? nullptr : staticScopeBeside(used))
            reading = statics->getProperty(property, key);
        if (!reading)
            return false;
        deliver(reading.value, result);
        return true;
    });
}

int KVL_SetProperty(KVL_Object* object, const KVL_Char* name, const tContent* value,
                    const tContent* index)
{
    if (!name)
        return kvlNullArgument;
    return useObject(object, [&](IObject& used) {
        const TString property = name;
        const TValue assigned = contentToValue(value);
        const TValue key = contentToValue(index);
        Error error = used.scope().setProperty(property, assigned, key);
        const bool isMissing = error == Error::variableNotFound || error == Error::notDeclared;
        if (IScope* statics = isMissing ? staticScopeBeside(used) : nullptr)
            error = statics->setProperty(property, assigned, key);
        return error == Error::ok;
    });
}

KVL_Class* KVL_ObjectClass(KVL_Object* object)
{
    if (!object)
        return nullptr;
    return locked(nullptr, [&] { return toClassHandle(fromHandle(object)->getClass()); });
}

KVL_Class* KVL_GetSubClass(KVL_Class* outer, const KVL_Char* name)
{
    if (!outer || !name)
        return nullptr;
    return locked(nullptr, [&] { return toClassHandle(fromHandle(outer)->findSubClass(name)); });
}

const KVL_Char* KVL_ClassName(KVL_Class* described)
{
    if (!described)
        return nullptr;
    return locked(u"", [&] { return lastingText(fromHandle(described)->name()); });
}

int KVL_IsFunction(KVL_Class* described, const KVL_Char* name)
{
    if (!described || !name)
        return kvlNullArgument;
    return locked(kvlFailed, [&]() -> int {
        return fromHandle(described)->findMethod(name) ? kvlOk : kvlNoSuchFunction;
    });
}

int KVL_CreateInstance(KVL_Class* instantiated, tContent* result, const tContent* arguments,
                       KVL_Object* owner, const KVL_Char* memberName)
{
    if (!instantiated || !result)
        return kvlNullArgument;
    return locked(kvlFailed, [&]() -> int {
        const TClassPointer maker = fromHandle(instantiated);
        tEventTarget target;
        if (owner && memberName)
            target = {memberName, fromHandle(owner)};
        const TObjectPointer instance = maker->createInstance(contentToValue(arguments), target);
        TContent::ofObject(instance.get()).moveTo(*result);
        return instance ? kvlOk : kvlFailed;
    });
}

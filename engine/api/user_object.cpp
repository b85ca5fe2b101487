#include "engine/api/user_object.h"

#include "engine/api/content.h"
#include "engine/api/user_class.h"

namespace Korvane::KorvaneExternal {
namespace {

Error hostResultToError(int answer)
{
    switch (answer) {
    case kvlHandled:
        return Error::ok;
    case kvlWrongArguments:
        return Error::argumentsMismatch;
    case kvlNotHandled:
        return Error::functionNotFound;
    default:
        return Error::generalRuntime;
    }
}

} // namespace

// Keeps the object alive while a callback runs, which may drop every other reference. A class may
// be in use on other threads, so its own count is left alone.
class TDllObject::THold {
public:
    explicit THold(TDllObject& object)
        : instance(object.isClass() ? nullptr : &object),
          lease(object.isClass() ? object.ownClass.retain() : nullptr)
    {}

private:
    TObjectPointer instance;
    std::shared_ptr<const void> lease;
};

TDllObject::TDllObject(TDllClass& ownClass, Variables variables, const tEventTarget& eventTarget)
    : ownClass(ownClass), classLease(ownClass.retain()), variables(std::move(variables)),
      eventTarget(eventTarget)
{}

void* TDllObject::queryInterface(std::string_view name)
{
    return IObject::queryInterface(name == "IDllObject" ? "IObject" : name);
}

TString TDllObject::className() const
{
    return ownClass.name();
}

IClass* TDllObject::getClass()
{
    return &ownClass;
}

TValue TDllObject::getValue()
{
    const std::u16string_view name = ownClass.defaultProperty();
    return name.empty() ? TValue() : getProperty(name, {}, {}).value;
}

bool TDllObject::setValue(const TValue& value)
{
    const std::u16string_view name = ownClass.defaultProperty();
    return !name.empty() && setProperty(name, value, {}, {}) == Error::ok;
}

bool TDllObject::callOperator(Operator code, const TValue& argument, TValue& answer)
{
    return !call(operatorMethodName(code), argument, answer, {});
}

void TDllObject::destroy()
{
    notifyLinks();
    const auto callback = isClass() ? ownClass.staticCallback : ownClass.releaseCallback;
    if (callback && !std::exchange(isHostToldOfEnd, true))
        callback(toHandle(this));
    // The callback may have put the object into a record that it keeps.
    if (refCount() > 1)
        release();
    else
        delete this;
}

TValue* TDllObject::storedValue(std::u16string_view name)
{
    TDllClass::tPropertyEntry& entry = *ownClass.propertyEntry(name);
    if (isClass())
        return &entry.staticValue;
    const bool isStored = !entry.flags.has(MemberFlag::isStatic) && entry.slot < variables.size() &&
                          variables[entry.slot];
    return isStored ? &*variables[entry.slot] : nullptr;
}

tReading TDllObject::getProperty(const TString& name, const TValue& index, tCaller)
{
    const TDllClass::tPropertyEntry* entry = ownClass.propertyEntry(name);
    if (!entry || entry->flags.has(MemberFlag::isPrivate) ||
        (isClass() && !entry->flags.has(MemberFlag::isStatic)))
        return {};
    if (entry->flags.has(MemberFlag::hasValue))
        return unsharedCopy(entry->defaultValue);

    const THold hold(*this);
    if (entry->getter) {
        TContent result;
        const int answer =
            entry->getter(toHandle(this), entry->member, result.get(), TLentContent(index).get());
        if (answer == kvlHandled)
            return contentToValue(result.get());
        if (answer != kvlNotHandled)
            return {};
    }
    const TValue* stored = storedValue(name);
    return stored ? tReading::of(TValue(*stored), index) : tReading();
}

Error TDllObject::setProperty(const TString& name, const TValue& value, const TValue& index,
                              tCaller)
{
    const TDllClass::tPropertyEntry* entry = ownClass.propertyEntry(name);
    // Scripts see a missing property as a missing function.
    if (!entry)
        return Error::functionNotFound;
    if (isClass() && !entry->flags.has(MemberFlag::isStatic))
        return Error::variableNotFound;
    if (entry->flags.has(MemberFlag::isPrivate))
        return Error::privateElement;
    if (entry->flags.has(MemberFlag::constant))
        return Error::constantVariable;

    const THold hold(*this);
    if (entry->setter) {
        const int answer = entry->setter(toHandle(this), entry->member, TLentContent(value).get(),
                                         TLentContent(index).get());
        if (answer != kvlNotHandled)
            return hostResultToError(answer);
    }
    TValue* stored = storedValue(name);
    if (!stored)
        return Error::notDeclared;
    if (!index.isUndef())
        return stored->storeElement(index, value) ? Error::ok : Error::indexOutOfArray;
    stored->assign(value);
    return Error::ok;
}

tErrorInfo TDllObject::call(const TString& name, const TValue& arguments, TValue& result, tCaller)
{
    const TDllClass::tFunctionEntry* entry = ownClass.functionEntry(name);
    if (!entry)
        return Error::functionNotFound;
    if (isClass() && !entry->flags.has(MethodFlag::isStatic))
        return Error::notStatic;
    if (entry->flags.has(MethodFlag::isPrivate))
        return Error::privateElement;

    const THold hold(*this);
    if (entry->flags.has(MethodFlag::event)) {
        // Whoever raises the event does not learn that its handler has failed.
        eventTarget.fire(name, arguments, result, {nullptr, Access::probe});
        return {};
    }
    if (!entry->callback)
        return Error::functionNotFound;

    TContent returned;
    const int answer = entry->callback(toHandle(this), entry->member, TLentContent(arguments).get(),
                                       returned.get());
    if (answer == kvlHandled)
        result = contentToValue(returned.get());
    return hostResultToError(answer);
}

tErrorInfo TDllObject::run(const TValue& arguments, tCaller)
{
    // No arguments are written too, as undef, and a refusal is not an error.
    if (const std::u16string_view name = ownClass.constructorProperty(); !name.empty())
        setProperty(name, arguments, {}, {});
    return {};
}

} // namespace Korvane::KorvaneExternal

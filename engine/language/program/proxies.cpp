#include "engine/language/program/proxies.h"

#include "engine/language/program/entry.h"

namespace Korvane {
namespace {

class TMissingScope final : public IScope {
    tReading getProperty(const TString&, const TValue&, tCaller) override { return {}; }

    Error setProperty(const TString&, const TValue&, const TValue&, tCaller) override
    {
        return Error::missingObject;
    }

    tErrorInfo call(const TString&, const TValue&, TValue&, tCaller) override
    {
        return Error::missingObject;
    }

    tErrorInfo run(const TValue&, tCaller) override { return Error::missingObject; }
};

// The reference does not hold the object. Callers here pass the temporary from shown(), which
// lives to the end of the full expression and so keeps the object through the forwarded call.
IScope& scopeOf(const TObjectPointer& object)
{
    return object ? object->scope() : missingScope();
}

} // namespace

IScope& missingScope()
{
    // Never destroyed: a host may still release objects while the process ends.
    alignas(TMissingScope) static std::byte room[sizeof(TMissingScope)];
    // Only the reference is static, so the first call builds the object exactly once, even if
    // threads race, and no destructor is registered for it.
    static IScope& scope = *new (room) TMissingScope;
    return scope;
}

IScope& TObjectClass::scope()
{
    IScope* statics = type->staticScope();
    return statics ? *statics : missingScope();
}

void* TObjectProxy::queryInterface(std::string_view name)
{
    // The local pointer keeps the object alive while its method runs, even if the call drops the
    // last other reference. The methods below do the same.
    const TObjectPointer object = shown();
    return object ? object->queryInterface(name) : nullptr;
}

TString TObjectProxy::className() const
{
    const TObjectPointer object = shown();
    return object ? object->className() : TString();
}

TValue TObjectProxy::getValue()
{
    const TObjectPointer object = shown();
    return object ? object->getValue() : TValue();
}

bool TObjectProxy::setValue(const TValue& value)
{
    const TObjectPointer object = shown();
    // False means either that the object has gone or that it refused the value.
    return object && object->setValue(value);
}

IClass* TObjectProxy::getClass()
{
    const TObjectPointer object = shown();
    return object ? object->getClass() : nullptr;
}

TString TObjectProxy::dump()
{
    const TObjectPointer object = shown();
    return object ? object->dump() : TString();
}

bool TObjectProxy::isClassObject() const
{
    const TObjectPointer object = shown();
    return object && object->isClassObject();
}

tReading TObjectScope::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    // The binding pairs the whole object with `view`, so names are looked up from that base class
    // while the code still works on the full object. With a null view, scope() leads to the
    // foreign base instead of here.
    return getScriptProperty(bindingOf(*this), name, index, caller);
}

Error TObjectScope::setProperty(const TString& name, const TValue& value, const TValue& index,
                                tCaller caller)
{
    return setScriptProperty(bindingOf(*this), name, value, index, caller);
}

tErrorInfo TObjectScope::call(const TString& name, const TValue& arguments, TValue& result,
                              tCaller caller)
{
    return callScriptMethod(bindingOf(*this), name, arguments, result, caller);
}

// A link to a link leads straight to the object, or a long chain of them would overflow the stack.
TObjectLink::TObjectLink(IObject& object) : targetClass(object.className())
{
    // If A links to X, a link made from A targets X itself. If X has already gone, the new link is
    // empty too, but still has the class name that A remembered.
    const auto* link = dynamic_cast<const TObjectLink*>(&object);
    target.reset(link ? link->target.get() : &object);
}

tReading TObjectLink::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    return scopeOf(shown()).getProperty(name, index, caller);
}

Error TObjectLink::setProperty(const TString& name, const TValue& value, const TValue& index,
                               tCaller caller)
{
    return scopeOf(shown()).setProperty(name, value, index, caller);
}

tErrorInfo TObjectLink::call(const TString& name, const TValue& arguments, TValue& result,
                             tCaller caller)
{
    return scopeOf(shown()).call(name, arguments, result, caller);
}

tErrorInfo TObjectLink::run(const TValue& arguments, tCaller caller)
{
    return scopeOf(shown()).run(arguments, caller);
}

} // namespace Korvane

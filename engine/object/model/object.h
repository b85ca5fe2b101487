#pragma once

#include "engine/core/unknown.h"
#include "engine/object/model/scope.h"

namespace Korvane {

class IClass;
class IObject;

// A script object as some object shows it: itself, a link to it, its class's name or `base`. The
// language makes script objects and their classes; to every other part they are an object and a
// class like any other.
struct tBoundObject {
    explicit operator bool() const { return self != nullptr; }

    IObject* self = nullptr;
    // The object's class, or the base class through which it is seen.
    const IClass* view = nullptr;
};

// Whatever a script can hold as an object. Every object in a value of the engine is one.
class IObject : public TUnknown {
public:
    // Answers "IObject", and the foreign interfaces that an export kind wraps objects in.
    void* queryInterface(std::string_view name) override;

    virtual IScope& scope() = 0;
    // May be null.
    virtual IClass* getClass() = 0;
    // By default it lists the members of the class.
    virtual TString dump();
    // Whether this is what the name of a class evaluates to, and not an instance.
    virtual bool isClassObject() const { return false; }

    // The script object whose members scope() shows, if any. It lets the evaluator go straight to
    // them.
    virtual tBoundObject binding() { return {}; }
    // The class that a script object was made from, and null for every other object. The evaluator
    // tells script objects by it, which costs a load where asking the object would cost a call.
    const IClass* scriptClass() const { return ownScriptClass; }

protected:
    // For classes whose operators are methods named by operatorMethodName().
    bool callOperatorMethod(Operator code, const TValue& argument, TValue& answer);

    // Set by script objects alone.
    IClass* ownScriptClass = nullptr;
};

using TObjectPointer = TUnknownPointerT<IObject>;

// The object that the value holds, if any.
inline IObject* objectOf(const TValue& value)
{
    return static_cast<IObject*>(value.isObject() ? value.asObject() : value.toObject());
}

// Where an object's events go: event E calls the method "on_<memberName>_E" of the owner.
struct tEventTarget {
    // Runs the handler. Without an owner or a handler nothing happens, and that is no error.
    tErrorInfo fire(std::u16string_view event, const TValue& arguments, TValue& result,
                    tCaller caller) const;

    TString memberName;
    TUnknownLinkPointerT<IObject> owner;
};

TString eventHandlerName(std::u16string_view memberName, std::u16string_view event);

} // namespace Korvane

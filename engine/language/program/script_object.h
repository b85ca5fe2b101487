#pragma once

#include "engine/language/program/class.h"
#include "engine/language/program/variable_table.h"

namespace Korvane {

// An instance of a script's class, or the object that holds the static variables of one. Its
// variables lie in the same block as the object, so that making one takes a single allocation.
class TObjectScript : public IObject, public IScope {
public:
    // It has no variables until the body of the class has run. The class has to be complete,
    // unless it is the class "global", whose objects' tables grow with it.
    static TUnknownPointerT<TObjectScript> make(TExpClass& type, const tEventTarget& target = {});
    ~TObjectScript() override;

    // An object's block holds its variables after it.
    static void* operator new(size_t size, uint32_t slotCount);
    static void* operator new(size_t size);
    static void operator delete(void* memory, uint32_t slotCount);
    static void operator delete(void* memory);

    TString className() const override { return ownClass().name(); }
    TUnknownPointerT<TUnknown> clone() override;
    TValue getValue() override;
    bool setValue(const TValue& value) override;
    bool callOperator(Operator code, const TValue& argument, TValue& answer) override;

    IScope& scope() final { return *this; }
    IClass* getClass() override { return &ownClass(); }
    TString dump() override;
    tBoundObject binding() final { return {this, scriptClass()}; }

    tReading getProperty(const TString& name, const TValue& index, tCaller caller = {}) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller caller = {}) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result,
                    tCaller caller = {}) override;
    tErrorInfo run(const TValue& arguments, tCaller caller = {}) override;

    tVariableTable& variables() { return table; }
    const tEventTarget& eventTarget() const { return extras ? extras->events : noEventTarget(); }
    // The instance of the base class that is not the script's own, if there is one.
    IObject* foreignBase() const { return extras ? extras->foreign.get() : nullptr; }
    void setForeignBase(TObjectPointer instance);

    // Keeps the object alive during a use from that script. The global object and the class objects
    // of a script need none, and are left alone because its worker threads use them too.
    TObjectPointer holdFor(const TScript* user)
    {
        const bool isResident = ownClass().script() == user && ownClass().staticObject() == this;
        return isResident ? nullptr : this;
    }

protected:
    // For the global object, which takes a class only once it exists itself, and whose table grows.
    TObjectScript() = default;

    void setClass(TExpClass& type);
    void setEventTarget(const tEventTarget& target);
    // Gives the object back to its class, as good as new, if the class takes it.
    void destroy() override;

private:
    // What few objects have.
    struct tExtras {
        tEventTarget events;
        TObjectPointer foreign;
    };
    class tHeld;

    // With the variables in the object's block, or else in a table that grows.
    TObjectScript(TExpClass& type, const tEventTarget& target, bool isInline);
    static const tEventTarget& noEventTarget();

    TExpClass& ownClass() const { return *static_cast<TExpClass*>(ownScriptClass); }
    tExtras& extrasOf();

    tVariableTable table;
    std::unique_ptr<tExtras> extras;
};

// An object and a class are the first bases of a script object and its class, so that the
// language's types are the object layer's without a step.
inline tBinding bindingOf(const tBoundObject& bound)
{
    return {static_cast<TObjectScript*>(bound.self), static_cast<const TExpClass*>(bound.view)};
}

// The script object whose members the object shows, if any. A script object shows itself, which
// needs no call to find out.
inline tBinding bindingOf(IObject& object)
{
    if (const TExpClass* type = scriptClassOf(object))
        return {static_cast<TObjectScript*>(&object), type};
    return bindingOf(object.binding());
}

// An object known to be a script object needs not even the test.
inline tBinding bindingOf(TObjectScript& object)
{
    return {&object, scriptClassOf(object)};
}

// The class that the script object which the object shows was made from, if there is one.
inline const TExpClass* boundScriptClass(IObject& object)
{
    const tBinding binding = bindingOf(object);
    return binding ? scriptClassOf(*binding.self) : nullptr;
}

} // namespace Korvane

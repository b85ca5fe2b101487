#pragma once

#include "engine/language/program/class.h"
#include "engine/language/program/variable_table.h"

namespace Korvane {

// An instance of a script's class, or the object that holds the static variables of one.
class TObjectScript : public IObject, public IScope {
public:
    // It has no variables until the body of the class has run.
    explicit TObjectScript(std::shared_ptr<TExpClass> type, const tEventTarget& target = {});

    TString className() const override { return ownClass->name(); }
    TUnknownPointerT<TUnknown> clone() override;
    TValue getValue() override;
    bool setValue(const TValue& value) override;
    bool callOperator(Operator code, const TValue& argument, TValue& answer) override;

    IScope& scope() final { return *this; }
    IClass* getClass() override { return ownClass.get(); }
    TString dump() override;
    tBoundObject binding() final { return {this, scriptClass()}; }

    tReading getProperty(const TString& name, const TValue& index, tCaller caller = {}) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller caller = {}) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result,
                    tCaller caller = {}) override;
    tErrorInfo run(const TValue& arguments, tCaller caller = {}) override;

    tVariableTable& variables() { return table; }
    const tEventTarget& eventTarget() const { return events; }
    // The instance of the base class that is not the script's own, if there is one.
    IObject* foreignBase() const { return foreign.get(); }
    void setForeignBase(TObjectPointer instance) { foreign = std::move(instance); }

    // Keeps the object alive during a use from that script. The global object and the class objects
    // of a script need none, and are left alone because its worker threads use them too.
    TObjectPointer holdFor(const TScript* user)
    {
        const bool isResident = ownClass->script() == user && ownClass->staticObject() == this;
        return isResident ? nullptr : this;
    }

protected:
    // For the global object, which takes a class only once it exists itself.
    TObjectScript() : table(0) {}

    void setClass(std::shared_ptr<TExpClass> type);

    tEventTarget events;

private:
    tVariableTable table;
    std::shared_ptr<TExpClass> ownClass;
    TObjectPointer foreign;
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

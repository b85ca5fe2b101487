#pragma once

#include "engine/language/program/script_object.h"

// Objects that stand for a class or for another object.
namespace Korvane {

// The scope of what is not there: it has no members, and answers Error::missingObject.
IScope& missingScope();

// What the name of a class evaluates to. Its members are the static ones.
class TObjectClass final : public IObject {
public:
    explicit TObjectClass(IClass& named) : type(&named) {}

    TString className() const override { return type->name(); }
    IScope& scope() override;
    IClass* getClass() override { return type.get(); }
    TString dump() override { return {}; }
    bool isClassObject() const override { return true; }
    tBoundObject binding() override { return type->staticBinding(); }

private:
    const TClassPointer type;
};

// Shows another object, apart from its operators and its being copied.
class TObjectProxy : public IObject, protected IScope {
public:
    void* queryInterface(std::string_view name) override;
    TString className() const override;
    TValue getValue() override;
    bool setValue(const TValue& value) override;

    IScope& scope() override { return *this; }
    IClass* getClass() override;
    TString dump() override;
    bool isClassObject() const override;

protected:
    // Null if it is gone.
    virtual TObjectPointer shown() const = 0;
};

// What `base` evaluates to: an object with the members of one of its base classes.
class TObjectScope final : public TObjectProxy {
public:
    // A null view stands for the object's foreign base, which has to exist.
    TObjectScope(TObjectScript& object, const TExpClass* view) : object(&object), view(view) {}

    IScope& scope() override { return view ? *this : object->foreignBase()->scope(); }
    tBoundObject binding() override { return {view ? object.get() : nullptr, view}; }

private:
    TObjectPointer shown() const override { return object; }
    tReading getProperty(const TString& name, const TValue& index, tCaller caller) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller caller) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result,
                    tCaller caller) override;

    const TUnknownPointerT<TObjectScript> object;
    const TExpClass* const view;
};

// Shows an object without keeping it alive, and a missing object once that has gone.
class TObjectLink final : public TObjectProxy {
public:
    explicit TObjectLink(IObject& object);

    // It outlasts the object, as a variable that is declared with the class knows it by this name.
    TString className() const override { return targetClass; }
    tBoundObject binding() override { return target ? target->binding() : tBoundObject(); }

private:
    TObjectPointer shown() const override { return target.get(); }
    tReading getProperty(const TString& name, const TValue& index, tCaller caller) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller caller) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result,
                    tCaller caller) override;
    tErrorInfo run(const TValue& arguments, tCaller caller) override;

    TUnknownLinkPointerT<IObject> target;
    const TString targetClass;
};

} // namespace Korvane

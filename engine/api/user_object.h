#pragma once

#include "engine/api/handles.h"

namespace Korvane::KorvaneExternal {

class TDllClass;

// An object whose members the host serves: an instance of a class that it has declared, or that
// class itself.
class TDllObject : public IObject, protected IScope {
public:
    // The stored properties, by slot. Those declared after the instance was made have none.
    using Variables = std::vector<std::optional<TValue>>;

    TDllObject(TDllClass& ownClass, Variables variables, const tEventTarget& eventTarget);

    TDllClass& userClass() const { return ownClass; }

    void* queryInterface(std::string_view name) override;
    TString className() const override;
    TValue getValue() override;
    bool setValue(const TValue& value) override;
    bool callOperator(Operator code, const TValue& argument, TValue& answer) override;
    IScope& scope() override { return *this; }
    IClass* getClass() override;

    void* objectCookie = nullptr;

protected:
    // For the class itself.
    explicit TDllObject(TDllClass& self) : ownClass(self) {}

    void destroy() override;

private:
    class THold;

    tReading getProperty(const TString& name, const TValue& index, tCaller) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result, tCaller) override;
    tErrorInfo run(const TValue& arguments, tCaller) override;

    bool isClass() const { return classLease == nullptr; }
    TValue* storedValue(std::u16string_view name);

    TDllClass& ownClass;
    std::shared_ptr<const void> classLease;
    Variables variables;
    tEventTarget eventTarget;
    bool isHostToldOfEnd = false;
};

} // namespace Korvane::KorvaneExternal

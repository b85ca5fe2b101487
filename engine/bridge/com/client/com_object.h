#pragma once

#include "engine/bridge/com/client/com_class.h"
#include "engine/bridge/com/client/com_site.h"

namespace Korvane {

// A COM object in the hands of a script.
class TObjectCom final : public IObject, private TComScope {
public:
    TObjectCom(std::shared_ptr<TComClass> classObject, TComPointer<IDispatch> dispatch,
               const tEventTarget& eventTarget);
    ~TObjectCom() override;

    // Adds the methods with which scripts save an object like this one and show it in a window, as
    // far as it supports that and has none of those names itself.
    static void addOwnMethods(tComMembers& members, IDispatch& example);

    // Answers "IDispatch" with the COM object itself.
    void* queryInterface(std::string_view name) override;
    TString className() const override { return classObject->name(); }
    IScope& scope() override { return *this; }
    IClass* getClass() override { return classObject.get(); }

private:
    tErrorInfo run(const TValue& arguments, tCaller) override;
    const tComMembers& members() const override { return classObject->members(); }
    TComPointer<IDispatch> target() const override { return dispatch; }
    TObjectCom* instance() override { return this; }

    Error invokeIfPresent(std::u16string_view name, const TValue& arguments);

    HRESULT save(const TValue& arguments, TValue& result);
    HRESULT load(const TValue& arguments, TValue& result);
    HRESULT windowInit(const TValue& arguments, TValue& result);
    HRESULT windowResize(const TValue& arguments, TValue& result);
    HRESULT windowUpdate(const TValue& arguments, TValue& result);

    const std::shared_ptr<TComClass> classObject;
    const TComPointer<TComSite> site = makeCom<TComSite>();
    const TComPointer<IDispatch> dispatch;
};

} // namespace Korvane

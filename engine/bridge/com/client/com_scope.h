#pragma once

#include "engine/bridge/com/base/com_pointer.h"
#include "engine/bridge/com/client/member_table.h"
#include "engine/object/model/scope.h"

namespace Korvane {

// Turns a script's use of a member into IDispatch::Invoke.
class TComScope : public IScope {
public:
    // A read that fails counts as one of a missing property.
    tReading getProperty(const TString& name, const TValue& index, tCaller) final;
    Error setProperty(const TString& name, const TValue& value, const TValue& index, tCaller) final;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result, tCaller) final;

protected:
    virtual const tComMembers& members() const = 0;
    // The COM object that is meant, if there is one.
    virtual TComPointer<IDispatch> target() const = 0;
    // Null in the scope of a class, where only the static members can be used.
    virtual TObjectCom* instance() = 0;

    Error invokeMethod(const tComMethod& method, const TValue& arguments, TValue& result);

private:
    class TArgumentList;

    const tComProperty* findUsableProperty(std::u16string_view name);
    Error invokeMember(const tComSignature& member, WORD kind, const TArgumentList& arguments,
                       TValue* result) const;
};

} // namespace Korvane

#pragma once

#include "engine/bridge/com/base/com_base.h"
#include "engine/bridge/com/server/served_class.h"
#include "engine/bridge/com/server/server_lock.h"

namespace Korvane {

// An object of a script in the hands of a COM client. Once that script has ended it answers E_FAIL.
class TObjectComContainer final : public TComBase<IDispatch> {
public:
    explicit TObjectComContainer(IObject& served);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    // The member and the named argument decide what is done; clients set the flags too loosely.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT*) override;

private:
    using Arguments = std::span<const VARIANT>;

    // Empty if the number is not that of a method.
    TString methodName(DISPID id) const;
    HRESULT callMethod(const TString& name, Arguments arguments, VARIANT* result,
                       EXCEPINFO* exception) const;
    HRESULT readProperty(const TString& name, Arguments index, VARIANT* result) const;
    HRESULT writeProperty(const TString& name, Arguments valueAndIndex) const;

    const TServerLock lock;
    const TObjectPointer object;
    const std::shared_ptr<TServedClass> type;
};

} // namespace Korvane

#pragma once

#include "engine/bridge/com/base/automation.h"
#include "engine/bridge/com/base/com_base.h"
#include "engine/bridge/com/server/record_pool.h"
#include "engine/bridge/com/server/served_class.h"
#include "engine/bridge/com/server/server_lock.h"

#include <array>

namespace Korvane {

// Describes a served class as a dispatch interface that has no GUID and lies in no type library.
// Once the script of the class has ended, it answers E_FAIL to all questions about the class.
class TTypeInfo final : public TComBase<ITypeInfo> {
public:
    explicit TTypeInfo(std::shared_ptr<TServedClass> type) : type(std::move(type)) {}

    STDMETHODIMP GetTypeAttr(TYPEATTR** out) override;
    STDMETHODIMP GetTypeComp(ITypeComp** out) override;
    STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** out) override;
    STDMETHODIMP GetVarDesc(UINT index, VARDESC** out) override;
    STDMETHODIMP GetNames(MEMBERID id, BSTR* names, UINT room, UINT* count) override;
    STDMETHODIMP GetImplTypeFlags(UINT index, INT* flags) override;
    STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
    STDMETHODIMP Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO* exception, UINT* wrongArgument) override;
    STDMETHODIMP GetDocumentation(MEMBERID id, BSTR* name, BSTR* text, DWORD* helpContext,
                                  BSTR* helpFile) override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP GetMops(MEMBERID, BSTR* out) override { return setOutput(out, nullptr); }

    STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR*) override {}
    STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* lent) override { functions.takeBack(lent); }
    STDMETHODIMP_(void) ReleaseVarDesc(VARDESC* lent) override { variables.takeBack(lent); }

    STDMETHODIMP GetRefTypeOfImplType(UINT, HREFTYPE* out) override
    {
        return refuse(out, TYPE_E_ELEMENTNOTFOUND);
    }

    STDMETHODIMP GetRefTypeInfo(HREFTYPE, ITypeInfo** out) override
    {
        return refuse(out, TYPE_E_ELEMENTNOTFOUND);
    }

    STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override
    {
        return TYPE_E_ELEMENTNOTFOUND;
    }

    STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, void**) override
    {
        return TYPE_E_DLLFUNCTIONNOTFOUND;
    }

    STDMETHODIMP GetContainingTypeLib(ITypeLib**, UINT*) override { return TYPE_E_INVALIDSTATE; }

private:
    // A script's function takes any number of arguments of any type. This many are shown.
    static constexpr SHORT parameterCount = 8;

    struct tFunctionRecord : FUNCDESC {
        std::array<ELEMDESC, parameterCount> parameters;
    };

    struct tVariableRecord : VARDESC {
        TVariant constant;
    };

    class TBinder final : public TComPart<ITypeComp> {
    public:
        explicit TBinder(TTypeInfo& info) : TComPart(info), info(info) {}

        STDMETHODIMP Bind(LPOLESTR name, ULONG, WORD flags, ITypeInfo** outInfo, DESCKIND* kind,
                          BINDPTR* bound) override;
        STDMETHODIMP BindType(LPOLESTR name, ULONG, ITypeInfo** outInfo,
                              ITypeComp** outBinder) override;

    private:
        TTypeInfo& info;
    };

    // Runs the body of a method that needs the class, after emptying its output.
    HRESULT answer(auto* out, auto body);
    // Null if there is no such member.
    FUNCDESC* lendFunction(DISPID id);
    VARDESC* lendVariable(DISPID id);

    const TServerLock lock;
    const std::shared_ptr<TServedClass> type;
    TBinder binder{*this};
    TYPEATTR attributes = {};
    TRecordPool<tFunctionRecord> functions;
    TRecordPool<tVariableRecord> variables;
};

} // namespace Korvane

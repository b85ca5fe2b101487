/*
 * Answers COM's questions about a class from the numbered members of a TServedClass. Most methods
 * run through answer(), which checks and empties the output and refuses once the script has ended.
 * Descriptions of functions and variables are lent from two pools and go back through the matching
 * Release methods, while the type attributes are a field of this object. The binder looks members
 * up by name and lends the same records.
 */
#include "engine/bridge/com/server/type_info.h"

#include "engine/bridge/com/conversion/variant.h"
#include "engine/bridge/com/server/class_factory.h"

namespace Korvane {
namespace {

constexpr ULONG nominalInstanceSize = 512;

} // namespace

// The output is emptied before anything can fail, so a caller that ignores the result finds null
// or zero there. The body runs only while the class is usable.
HRESULT TTypeInfo::answer(auto* out, auto body)
{
    if (!out)
        return E_POINTER;
    *out = {};
    return type->hasEnded() ? E_FAIL : answerCom(body);
}

STDMETHODIMP TTypeInfo::GetTypeAttr(TYPEATTR** out)
{
    // Filled in on each call, because the counts can grow when a lookup by name adds a member. The
    // caller gets a pointer to the field itself, so there is nothing to free in ReleaseTypeAttr.
    return answer(out, [&] {
        attributes.memidConstructor = MEMBERID_NIL;
        attributes.memidDestructor = MEMBERID_NIL;
        attributes.cbSizeInstance = nominalInstanceSize;
        attributes.typekind = TKIND_DISPATCH;
        attributes.cFuncs = static_cast<WORD>(type->methodCount());
        attributes.cVars = static_cast<WORD>(type->propertyCount());
        attributes.cImplTypes = 1;
        attributes.cbAlignment = 1;
        attributes.wTypeFlags =
            TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FCANCREATE;
        attributes.wMajorVerNum = 1;
        return setOutput(out, &attributes);
    });
}

STDMETHODIMP TTypeInfo::GetTypeComp(ITypeComp** out)
{
    return answer(out, [&] { return handOut(out, binder); });
}

FUNCDESC* TTypeInfo::lendFunction(DISPID id)
{
    // Looked up before a record is borrowed, so that an unknown number leaves nothing to give
    // back.
    const tMemberDecl* method = type->method(id);
    if (!method)
        return nullptr;
    tFunctionRecord& record = functions.lend();
    record.memid = id;
    // Points into the record itself, so the record must stay where it is while it is lent.
    record.lprgelemdescParam = record.parameters.data();
    record.funckind = FUNC_DISPATCH;
    record.invkind = INVOKE_FUNC;
    record.callconv = CC_CDECL;
    record.cParams = parameterCount;
    // As many optional parameters as there are parameters: a client may pass anything from none to
    // all of them.
    record.cParamsOpt = parameterCount;
    // The result's declared value is converted only to learn which VARIANT type COM would see.
    record.elemdescFunc.tdesc.vt = comValueToVariant(method->result.value).vt;
    record.wFuncFlags = method->flags.has(MethodFlag::generated) ? FUNCFLAG_FHIDDEN : 0;
    return &record;
}

VARDESC* TTypeInfo::lendVariable(DISPID id)
{
    const tMember* property = type->property(id);
    if (!property)
        return nullptr;
    TVariant value = comValueToVariant(property->value);
    tVariableRecord& record = variables.lend();
    record.memid = id;
    // Must be read before the value is moved into the record below.
    record.elemdescVar.tdesc.vt = value.vt;
    record.varkind = VAR_DISPATCH;
    // A property with a value is shown as a constant. The VARIANT lies in the record, so
    // lpvarValue holds only until the record is given back.
    if (property->flags.has(MemberFlag::hasValue)) {
        record.varkind = VAR_CONST;
        record.constant = std::move(value);
        record.lpvarValue = &record.constant;
    }
    return &record;
}

STDMETHODIMP TTypeInfo::GetFuncDesc(UINT index, FUNCDESC** out)
{
    // Index 2 becomes the number 0x12. An index past the last method finds no member and gives
    // TYPE_E_ELEMENTNOTFOUND.
    return answer(out, [&] {
        *out = lendFunction(static_cast<DISPID>(TServedClass::firstMethodId + index));
        return *out ? S_OK : TYPE_E_ELEMENTNOTFOUND;
    });
}

STDMETHODIMP TTypeInfo::GetVarDesc(UINT index, VARDESC** out)
{
    return answer(out, [&] {
        *out = lendVariable(static_cast<DISPID>(TServedClass::firstPropertyId + index));
        return *out ? S_OK : TYPE_E_ELEMENTNOTFOUND;
    });
}

STDMETHODIMP TTypeInfo::GetNames(MEMBERID id, BSTR* names, UINT room, UINT* count)
{
    return answer(count, [&] {
        const TString name = type->memberName(id);
        if (name.isEmpty() || !names || room == 0)
            return E_INVALIDARG;
        // The caller now owns the string and must free it. It is the only name given, however much
        // room there is, since parameters have none.
        names[0] = TBstr(name).detach();
        return setOutput(count, 1);
    });
}

STDMETHODIMP TTypeInfo::GetImplTypeFlags(UINT index, INT* flags)
{
    return index == 0 ? setOutput(flags, IMPLTYPEFLAG_FDEFAULT) : E_INVALIDARG;
}

STDMETHODIMP TTypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids)
{
    // Does not need answer(), because findIds checks for itself whether the script has ended.
    return answerCom([&] { return type->findIds({names, count}, ids); });
}

STDMETHODIMP TTypeInfo::Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* parameters,
                               VARIANT* result, EXCEPINFO* exception, UINT* wrongArgument)
{
    if (!instance)
        return E_POINTER;
    // The instance must be an IDispatch pointer, as the cast cannot check it. The call is then up
    // to the object and does not use the class held here.
    return static_cast<IDispatch*>(instance)->Invoke(id, IID_NULL, LOCALE_NEUTRAL, flags,
                                                     parameters, result, exception, wrongArgument);
}

STDMETHODIMP TTypeInfo::GetDocumentation(MEMBERID id, BSTR* name, BSTR* text, DWORD* helpContext,
                                         BSTR* helpFile)
{
    // Each output is optional here, so answer(), which insists on one, does not fit. All are
    // emptied before the first return.
    for (BSTR* out : {name, text, helpFile})
        setOptional(out, nullptr);
    setOptional(helpContext, 0);
    if (type->hasEnded())
        return E_FAIL;

    return answerCom([&] {
        // MEMBERID_NIL asks about the class itself, any other number about a member.
        const bool meansClass = id == MEMBERID_NIL;
        const TString found = meansClass ? TString(type->get()->name()) : type->memberName(id);
        if (!name || found.isEmpty())
            return meansClass ? S_OK : TYPE_E_ELEMENTNOTFOUND;
        return setOutput(name, TBstr(found).detach());
    });
}

STDMETHODIMP TTypeInfo::CreateInstance(IUnknown* outer, REFIID iid, void** out)
{
    // The factory serves just this one call and gets the caller's arguments unchanged.
    return answer(
        out, [&] { return makeCom<TClassFactory>(type->get())->CreateInstance(outer, iid, out); });
}

STDMETHODIMP TTypeInfo::TBinder::Bind(LPOLESTR name, ULONG, WORD flags, ITypeInfo** outInfo,
                                      DESCKIND* kind, BINDPTR* bound)
{
    if (!kind || !bound)
        return E_POINTER;
    *kind = DESCKIND_NONE;
    *bound = {};
    // No flags at all means that any kind of member will do.
    const auto wants = [&](WORD kinds) { return flags == 0 || (flags & kinds); };

    return info.answer(outInfo, [&] {
        // Methods come first, so a name that is both binds to the method unless the flags ask only
        // for properties. An unknown name gives DISPID_UNKNOWN, for which lendFunction returns
        // null and lends nothing.
        if (wants(INVOKE_FUNC))
            bound->lpfuncdesc = info.lendFunction(info.type->findMethod(asText(name)));
        if (bound->lpfuncdesc) {
            *kind = DESCKIND_FUNCDESC;
        } else if (wants(INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT)) {
            bound->lpvardesc = info.lendVariable(info.type->findProperty(asText(name)));
            *kind = bound->lpvardesc ? DESCKIND_VARDESC : DESCKIND_NONE;
        }
        return *kind != DESCKIND_NONE ? handOut(outInfo, info) : TYPE_E_UNSUPFORMAT;
    });
}

STDMETHODIMP TTypeInfo::TBinder::BindType(LPOLESTR name, ULONG, ITypeInfo** outInfo,
                                          ITypeComp** outBinder)
{
    setOptional(outBinder, nullptr);
    return info.answer(outInfo, [&] {
        if (info.type->findMember(asText(name)) == DISPID_UNKNOWN)
            return TYPE_E_UNSUPFORMAT;
        handOut(outBinder, *this);
        return handOut(outInfo, info);
    });
}

} // namespace Korvane

#include "engine/bridge/com/server/container.h"

#include "engine/bridge/com/conversion/variant.h"
#include "engine/bridge/com/server/type_info.h"

namespace Korvane {
namespace {

bool isPut(const DISPPARAMS* parameters)
{
    return parameters && parameters->cNamedArgs == 1 && parameters->rgdispidNamedArgs &&
           parameters->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
}

HRESULT raise(Error code, EXCEPINFO* exception)
{
    if (exception) {
        *exception = {};
        exception->scode = E_FAIL;
        exception->bstrDescription = TBstr(errorText(code)).detach();
    }
    return DISP_E_EXCEPTION;
}

} // namespace

TObjectComContainer::TObjectComContainer(IObject& served)
    : object(&served), type(std::make_shared<TServedClass>(served))
{}

STDMETHODIMP TObjectComContainer::GetTypeInfoCount(UINT* count)
{
    return answerCom([&] {
        return type->get() && !type->hasEnded() ? setOutput(count, 1) : refuse(count, E_FAIL);
    });
}

STDMETHODIMP TObjectComContainer::GetTypeInfo(UINT index, LCID, ITypeInfo** out)
{
    setOptional(out, nullptr);
    return answerCom([&] {
        if (type->hasEnded())
            return E_FAIL;
        if (index != 0)
            return DISP_E_BADINDEX;
        if (!type->get())
            return TYPE_E_LIBNOTREGISTERED;
        return handOut(out, *makeCom<TTypeInfo>(type));
    });
}

STDMETHODIMP TObjectComContainer::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                                DISPID* ids)
{
    return answerCom([&] { return type->findIds({names, count}, ids); });
}

STDMETHODIMP TObjectComContainer::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                         VARIANT* result, EXCEPINFO* exception, UINT*)
{
    // The script may make the client release its last reference.
    const TComPointer keptAlive(this);
    return answerCom([&] {
        if (type->hasEnded())
            return E_FAIL;
        const Arguments arguments = argumentsOf(parameters);
        if (const TString name = methodName(id); !name.isEmpty())
            return callMethod(name, arguments, result, exception);
        const TString name = type->memberName(id);
        if (name.isEmpty())
            return DISP_E_MEMBERNOTFOUND;
        return isPut(parameters) ? writeProperty(name, arguments)
                                 : readProperty(name, arguments, result);
    });
}

// COM objects call their callbacks by the default member, which lets a Delegate be one.
TString TObjectComContainer::methodName(DISPID id) const
{
    if (id == DISPID_VALUE && object->className() == u"Delegate")
        return u"signal";
    const tMemberDecl* method = type->method(id);
    return method ? method->name : TString();
}

HRESULT TObjectComContainer::callMethod(const TString& name, Arguments arguments, VARIANT* result,
                                        EXCEPINFO* exception) const
{
    TValue answer;
    if (const tErrorInfo error = object->scope().call(name, comArgumentsToValue(arguments), answer))
        return raise(error.code, exception);
    if (result && !answer.isUndef())
        *result = comValueToVariant(answer).detach();
    return S_OK;
}

HRESULT TObjectComContainer::readProperty(const TString& name, Arguments index,
                                          VARIANT* result) const
{
    const tReading reading = object->scope().getProperty(name, comArgumentsToValue(index));
    if (!reading)
        return DISP_E_MEMBERNOTFOUND;
    if (result)
        *result = comValueToVariant(reading.value).detach();
    return S_OK;
}

HRESULT TObjectComContainer::writeProperty(const TString& name, Arguments valueAndIndex) const
{
    if (valueAndIndex.empty())
        return DISP_E_BADPARAMCOUNT;
    const TValue index = comArgumentsToValue(valueAndIndex.subspan(1));
    const TValue value = comVariantToValue(valueAndIndex.front());
    const Error refusal = object->scope().setProperty(name, value, index);
    return refusal == Error::ok ? S_OK : DISP_E_MEMBERNOTFOUND;
}

} // namespace Korvane

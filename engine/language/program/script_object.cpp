#include "engine/language/program/script_object.h"

#include "engine/language/program/entry.h"

namespace Korvane {

TObjectScript::TObjectScript(std::shared_ptr<TExpClass> type, const tEventTarget& target)
    : events(target), table(type->layout().size())
{
    setClass(std::move(type));
}

void TObjectScript::setClass(std::shared_ptr<TExpClass> type)
{
    ownScriptClass = type.get();
    ownClass = std::move(type);
}

TUnknownPointerT<TUnknown> TObjectScript::clone()
{
    const TUnknownPointerT<TObjectScript> copy = ownClass->newObject({});
    if (!copy)
        return nullptr;
    copy->table.copyFrom(table);
    if (foreign) {
        copy->foreign = static_cast<IObject*>(foreign->clone().get());
        if (!copy->foreign)
            return nullptr;
    }
    return copy;
}

TValue TObjectScript::getValue()
{
    const std::optional<uint32_t> slot = table.defaultSlot();
    return slot ? getProperty(ownClass->layout().nameOf(*slot).view(), {}).value : TValue();
}

bool TObjectScript::setValue(const TValue& value)
{
    const std::optional<uint32_t> slot = table.defaultSlot();
    return slot && setProperty(ownClass->layout().nameOf(*slot).view(), value, {}) == Error::ok;
}

bool TObjectScript::callOperator(Operator code, const TValue& argument, TValue& answer)
{
    const TExpFunction* method = ownClass->findOperator(code);
    if (!method)
        return foreign && callOperatorMethod(code, argument, answer);
    // An operator is called as if by the host, and so is refused if it is private.
    if (method->isPrivate())
        return !call(operatorMethodName(code), argument, answer);
    return !enterScript(bindingOf(*this), nullptr, [&](tCallContext& context) {
        answer = TExpFunction::call(context, {method, bindingOf(*this)}, argument, tSourcePos());
    });
}

TString TObjectScript::dump()
{
    const std::shared_ptr<TExpClass> type = ownClass;
    return TString(u"\nClass: ") + type->name() + u"\n===============\n" +
           table.dump(type->layout());
}

tReading TObjectScript::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    return getScriptProperty(bindingOf(*this), name, index, caller);
}

Error TObjectScript::setProperty(const TString& name, const TValue& value, const TValue& index,
                                 tCaller caller)
{
    return setScriptProperty(bindingOf(*this), name, value, index, caller);
}

tErrorInfo TObjectScript::call(const TString& name, const TValue& arguments, TValue& result,
                               tCaller caller)
{
    return callScriptMethod(bindingOf(*this), name, arguments, result, caller);
}

tErrorInfo TObjectScript::run(const TValue& arguments, tCaller caller)
{
    return enterScript(bindingOf(*this), caller.context, [&](tCallContext& context) {
        table.clear();
        ownClass->initialize(context, *this, arguments, tSourcePos());
    });
}

} // namespace Korvane

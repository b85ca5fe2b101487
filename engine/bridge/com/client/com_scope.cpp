/*
 * Turns a script's property accesses and method calls into IDispatch::Invoke. getProperty(),
 * setProperty() and call() look the member up, check its flags and end in invokeMember(), which
 * converts the arguments, calls the object and maps the outcome to an engine error. Methods with a
 * handler skip Invoke and run inside the engine. What differs between a class and an object comes
 * from members(), target() and instance(); the last is null for a class, which leaves only static
 * members usable.
 */
#include "engine/bridge/com/client/com_scope.h"

#include "engine/bridge/com/client/com_object.h"
#include "engine/bridge/com/conversion/variant.h"

#include <algorithm>

namespace Korvane {
namespace {

constexpr int32_t maxArguments = tComSignature::maxArguments;

// Even a code that COM counts as a success is an error, unless it is S_OK.
Error errorOf(HRESULT outcome)
{
    switch (outcome) {
    case S_OK:
        return Error::ok;
    case DISP_E_BADPARAMCOUNT:
        return Error::argumentsMismatch;
    case DISP_E_MEMBERNOTFOUND:
        return Error::functionNotFound;
    default:
        return Error::generalRuntime;
    }
}

} // namespace

// The arguments of a call or the index of a property, and behind them the value of a put.
class TComScope::TArgumentList {
public:
    // An undefined leading value counts as no argument, an array as its elements, anything else as
    // one; a put value adds one more. An index of two elements with a put makes 3.
    explicit TArgumentList(const TValue& leading, const TValue* putValue = nullptr)
        : leading(leading), putValue(putValue),
          given((leading.isArray() ? leading.count() : !leading.isUndef()) + (putValue != nullptr))
    {}

    // Surplus arguments are left out.
    int32_t count() const { return std::min(given, maxArguments); }

    // With a variable part, a paramCount of 3 asks for at least 2 arguments and allows up to
    // maxArguments. Otherwise a paramCount of 4 with an optionalCount of 2 admits 2 to 4.
    bool fits(const tComSignature& member) const
    {
        if (member.optionalCount == tComSignature::variableCount)
            return given >= member.paramCount - 1 && given <= maxArguments;
        return count() >= member.paramCount - member.optionalCount && count() <= member.paramCount;
    }

    TVariant convert(int32_t position, const tComSignature& member) const
    {
        // The put value takes the last declared type even when optional indices before it are left
        // out: with a paramCount of 3 and one index, it stands at position 1 but is converted as
        // paramTypes[2].
        const int32_t last = std::min(member.paramCount, maxArguments) - 1;
        if (putValue && position == count() - 1)
            return comValueToVariant(*putValue, member.paramTypes[last]);

        // With a paramCount of 2, positions from 1 on belong to the variable part and do not read
        // paramTypes.
        const bool isVariablePart =
            member.optionalCount == tComSignature::variableCount && position >= last;
        return comValueToVariant(leading.isArray() ? leading.asArray()[position].value : leading,
                                 isVariablePart ? VARTYPE{VT_EMPTY} : member.paramTypes[position]);
    }

private:
    // A copy, since converting an object may run a script that changes the original.
    const TValue leading;
    const TValue* const putValue;
    const int32_t given;
};

tReading TComScope::getProperty(const TString& name, const TValue& index, tCaller)
{
    const tComProperty* property = findUsableProperty(name);
    if (!property)
        return {};
    // Every assignment reads its target back, also one that has no get.
    const bool isWriteOnly =
        property->flags.has(MemberFlag::setter) && !property->flags.has(MemberFlag::getter);
    if (isWriteOnly || property->flags.has(MemberFlag::hasValue))
        return property->value();

    TValue value;
    if (invokeMember(*property, DISPATCH_PROPERTYGET, TArgumentList(index), &value) != Error::ok)
        return {};
    return value;
}

Error TComScope::setProperty(const TString& name, const TValue& value, const TValue& index, tCaller)
{
    const tComProperty* property = findUsableProperty(name);
    if (!property)
        return Error::variableNotFound;
    if (property->flags.has(MemberFlag::constant))
        return Error::constantVariable;
    return invokeMember(*property, DISPATCH_PROPERTYPUT, TArgumentList(index, &value), nullptr);
}

tErrorInfo TComScope::call(const TString& name, const TValue& arguments, TValue& result, tCaller)
{
    const tComMethod* method = members().findMethod(name);
    if (!method)
        return Error::functionNotFound;
    if (!instance() && !method->flags.has(MethodFlag::isStatic))
        return Error::notStatic;
    if (method->flags.has(MethodFlag::isPrivate))
        return Error::privateElement;
    return invokeMethod(*method, arguments, result);
}

Error TComScope::invokeMethod(const tComMethod& method, const TValue& arguments, TValue& result)
{
    const TArgumentList list(arguments);
    if (!method.handler)
        return invokeMember(method, DISPATCH_METHOD, list, &result);
    if (!list.fits(method))
        return Error::argumentsMismatch;
    // Handlers are members of TObjectCom, so a method that has one needs an instance().
    return errorOf((instance()->*method.handler)(arguments, result));
}

const tComProperty* TComScope::findUsableProperty(std::u16string_view name)
{
    const tComProperty* found = members().findProperty(name);
    return found && (instance() || found->flags.has(MemberFlag::isStatic)) ? found : nullptr;
}

Error TComScope::invokeMember(const tComSignature& member, WORD kind,
                              const TArgumentList& arguments, TValue* result) const
{
    // A reference of our own keeps the object alive if a script that runs during the call lets go
    // of it.
    const TComPointer<IDispatch> dispatch = target();
    if (!dispatch)
        return Error::missingObject;
    if (!arguments.fits(member))
        return Error::argumentsMismatch;

    const int32_t count = arguments.count();
    TVariant lastFirst[maxArguments];
    // COM takes the arguments in reverse: of three, position 0 goes to slot 2. A put value, being
    // last, lands in slot 0, where the argument named DISPID_PROPERTYPUT belongs.
    for (int32_t i = 0; i < count; ++i)
        lastFirst[count - 1 - i] = arguments.convert(i, member);
    DISPID putName = DISPID_PROPERTYPUT;
    const bool isPut = kind == DISPATCH_PROPERTYPUT;
    DISPPARAMS parameters = {lastFirst, isPut ? &putName : nullptr, static_cast<UINT>(count),
                             isPut};

    TVariant answer;
    TExceptionInfo exception;
    UINT wrongArgument = 0;
    const HRESULT outcome = dispatch->Invoke(member.dispid, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind,
                                             &parameters, &answer, &exception, &wrongArgument);
    // After a failure the caller's result stays untouched; a put passes no result at all.
    if (outcome == S_OK && result)
        *result = comVariantToValue(answer);
    return errorOf(outcome);
}

} // namespace Korvane

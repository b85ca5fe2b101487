#include "engine/bridge/com/client/member_table.h"

#include "engine/bridge/com/client/type_reader.h"
#include "engine/bridge/com/conversion/variant.h"
#include "engine/core/scope_guard.h"

#include <algorithm>
#include <vector>

namespace Korvane {
namespace {

// The function's own name and then those of its parameters.
std::vector<std::u16string> namesOf(ITypeInfo& type, MEMBERID function)
{
    constexpr UINT maxNames = 32;
    std::array<BSTR, maxNames> names = {};
    UINT count = 0;
    if (FAILED(type.GetNames(function, names.data(), maxNames, &count)))
        return {};
    const std::span given(names.data(), std::min(count, maxNames));
    const TScopeExit release([&] { std::ranges::for_each(given, SysFreeString); });

    std::vector<std::u16string> texts;
    for (BSTR name : given)
        texts.emplace_back(textOfBstr(name));
    return texts;
}

tComSignature signatureOf(const FUNCDESC& function)
{
    tComSignature signature = {function.memid, function.cParams, function.cParamsOpt,
                               function.elemdescFunc.tdesc.vt};
    const int32_t described = function.lprgelemdescParam ? function.cParams : 0;
    for (int32_t i = 0; i < std::min(described, tComSignature::maxArguments); ++i)
        signature.paramTypes[i] = function.lprgelemdescParam[i].tdesc.vt;
    return signature;
}

// Such as "private event Click(x, y) as bool".
std::u16string declarationOf(const tComMethod& method, std::u16string_view name,
                             std::span<const std::u16string> names)
{
    std::u16string text;
    if (method.flags.has(MethodFlag::isPrivate))
        text += u"private ";
    if (method.flags.has(MethodFlag::isStatic))
        text += u"static ";
    if (method.flags.has(MethodFlag::event))
        text += u"event ";
    text.append(name).append(u"(");
    for (size_t i = 1; i < names.size(); ++i)
        text.append(i > 1 ? u", " : u"").append(names[i]);
    text += u')';
    if (const TValue result = comEmptyValue(method.resultType); !result.isUndef())
        text.append(u" as ").append(result.typeName().view());
    return text;
}

template <typename Record>
const Record* findIn(const tComMembers::Table<Record>& table, std::u16string_view name)
{
    const auto found = table.find(name);
    return found != table.end() ? &found->second : nullptr;
}

} // namespace

tMemberDecl tComMethod::describe(std::u16string_view name) const
{
    tMemberDecl declaration = {name, TString(text), flags};
    if (TValue result = comEmptyValue(resultType); !result.isUndef())
        declaration.result = {u"result", std::move(result)};
    return declaration;
}

tMember tComProperty::describe(std::u16string_view name) const
{
    return {name, value(), flags.without(MemberFlag::getter | MemberFlag::setter)};
}

TValue tComProperty::value() const
{
    return flags.has(MemberFlag::hasValue) ? comVariantToValue(constant)
                                           : comEmptyValue(resultType);
}

const tComMethod* tComMembers::findMethod(std::u16string_view name) const
{
    return findIn(methods, name);
}

const tComProperty* tComMembers::findProperty(std::u16string_view name) const
{
    return findIn(properties, name);
}

void tComMembers::read(ITypeInfo& type, TFlags<MethodFlag> commonFlags)
{
    const auto attributes = attributesOf(type);
    if (!attributes)
        return;
    addSpecialMethod(constructorName, attributes->memidConstructor);
    addSpecialMethod(destructorName, attributes->memidDestructor);
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
        if (const auto function = functionOf(type, i))
            addFunction(type, *function, commonFlags);
    }
    if (commonFlags.has(MethodFlag::event))
        return;
    for (UINT i = 0; i < attributes->cVars; ++i) {
        if (const auto variable = variableOf(type, i))
            addVariable(type, *variable);
    }
}

void tComMembers::addSpecialMethod(std::u16string_view name, MEMBERID id)
{
    if (id != MEMBERID_NIL)
        methods[std::u16string(name)] = {{.dispid = id}, {}, MethodFlag::generated};
}

void tComMembers::addFunction(ITypeInfo& type, const FUNCDESC& function, TFlags<MethodFlag> flags)
{
    flags.set(MethodFlag::isStatic, function.funckind == FUNC_STATIC);
    flags.set(MethodFlag::generated, function.wFuncFlags & FUNCFLAG_FHIDDEN);
    hasStatic |= flags.has(MethodFlag::isStatic);
    if ((function.wFuncFlags & FUNCFLAG_FRESTRICTED) || function.invkind == INVOKE_PROPERTYPUTREF)
        return;

    const std::vector<std::u16string> names = namesOf(type, function.memid);
    std::u16string name = nameOf(type, function.memid).value_or(names.empty() ? u"" : names[0]);
    if (name.empty())
        return;
    if (function.invkind != INVOKE_FUNC)
        return addAccessor(std::move(name), function);

    tComMethod method = {signatureOf(function), {}, flags};
    method.text = declarationOf(method, name, names);
    methods.try_emplace(std::move(name), std::move(method));
}

void tComMembers::addAccessor(std::u16string name, const FUNCDESC& function)
{
    const bool isPut = function.invkind == INVOKE_PROPERTYPUT;
    const MemberFlag role = isPut ? MemberFlag::setter : MemberFlag::getter;
    tComProperty accessor = {signatureOf(function), MemberFlag::declared | role};
    accessor.optionalCount = isPut ? accessor.paramCount : 0;

    const auto found = properties.find(name);
    if (found == properties.end() || found->second.dispid != accessor.dispid) {
        accessor.flags.set(MemberFlag::constant, !isPut);
        accessor.flags.set(MemberFlag::indexed, !isPut && accessor.paramCount > 0);
        return replaceProperty(std::move(name), std::move(accessor));
    }

    tComProperty& merged = found->second;
    merged.flags = merged.flags.with(role).without(MemberFlag::indexed | MemberFlag::constant);
    if (isPut) {
        merged.paramCount = merged.optionalCount = accessor.paramCount;
        merged.paramTypes = accessor.paramTypes;
    }
}

void tComMembers::addVariable(ITypeInfo& type, const VARDESC& variable)
{
    const VARTYPE valueType = variable.elemdescVar.tdesc.vt;
    tComProperty property = {{variable.memid, 1, 1, valueType, {valueType}}, MemberFlag::declared};
    if (variable.varkind == VAR_STATIC) {
        property.flags.set(MemberFlag::isStatic);
        hasStatic = true;
    } else if (variable.varkind == VAR_CONST && variable.lpvarValue) {
        property.flags.set(MemberFlag::constant | MemberFlag::hasValue);
        property.constant = TVariant::copyOf(*variable.lpvarValue);
    }
    if (std::u16string name = nameOf(type, variable.memid).value_or(u""); !name.empty())
        replaceProperty(std::move(name), std::move(property));
}

// The new spelling of the name holds too.
void tComMembers::replaceProperty(std::u16string name, tComProperty property)
{
    properties.erase(name);
    properties.emplace(std::move(name), std::move(property));
}

} // namespace Korvane

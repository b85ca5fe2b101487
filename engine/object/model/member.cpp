#include "engine/object/model/member.h"

namespace Korvane {
namespace {

constexpr std::u16string_view operatorPrefix = u"operator_";

constexpr std::pair<Operator, std::u16string_view> operatorNames[] = {
    {Operator::logicalNot, u"not"},    {Operator::mod, u"modulo"},
    {Operator::bitAnd, u"and"},        {Operator::mul, u"multiplication"},
    {Operator::plus, u"plus"},         {Operator::minus, u"minus"},
    {Operator::div, u"division"},      {Operator::less, u"less"},
    {Operator::assign, u"assign"},     {Operator::pow, u"power"},
    {Operator::bitOr, u"or"},          {Operator::bitNot, u"negation"},
    {Operator::inc, u"increment"},     {Operator::dec, u"decrement"},
    {Operator::shiftLeft, u"shiftl"},  {Operator::equal, u"equal"},
    {Operator::shiftRight, u"shiftr"}, {Operator::array, u"array"},
    {Operator::cast, u"cast"},         {Operator::truth, u"true"},
    {Operator::negate, u"uminus"},     {Operator::bitXor, u"xor"},
};

std::u16string_view operatorName(Operator code)
{
    for (const auto& [known, name] : operatorNames) {
        if (known == code)
            return name;
    }
    return {};
}

} // namespace

TString tMember::text() const
{
    TString text;
    const auto appendIf = [&](MemberFlag flag, std::u16string_view words) {
        if (flags.has(flag))
            text.append(words);
    };

    appendIf(MemberFlag::isPrivate, u"private ");
    appendIf(MemberFlag::isStatic, u"static ");
    if (flags.has(MemberFlag::enumerated))
        text.append(u"enum ");
    else
        appendIf(MemberFlag::constant, u"const ");
    text.append(name);

    const TValue* element = value.isArray() ? value.asArray().defaultElement() : nullptr;
    if (element || flags.has(MemberFlag::indexed))
        text.append(u"[]");
    text.append(u" as ");
    text.append(element ? element->typeName() : value.typeName());

    appendIf(MemberFlag::constructor, u" constructor");
    appendIf(MemberFlag::defaultMember, u" default");
    if (flags.has(MemberFlag::hasValue) && !value.isUndef())
        text.append(u" = " + value.toString());
    return text;
}

TString operatorMethodName(Operator code, std::u16string_view word)
{
    TString name = operatorPrefix;
    if (const std::u16string_view known = operatorName(code); !known.empty())
        return name + known;
    if (!word.empty())
        return name + word;

    const auto characters = static_cast<uint32_t>(code);
    if (characters > 0xFF)
        name.append(static_cast<char16_t>(characters >> 8));
    name.append(static_cast<char16_t>(characters & 0xFF));
    return name;
}

std::optional<Operator> operatorOfMethod(std::u16string_view methodName)
{
    if (!equalsIgnoringCase(methodName.substr(0, operatorPrefix.size()), operatorPrefix))
        return std::nullopt;
    for (const auto& [code, name] : operatorNames) {
        if (equalsIgnoringCase(methodName.substr(operatorPrefix.size()), name))
            return code;
    }
    return std::nullopt;
}

} // namespace Korvane

#include "engine/language/syntax/source_text.h"

#include "engine/object/model/class.h"

namespace Korvane {
namespace {

void appendItem(TString& list, std::u16string_view item)
{
    if (!list.isEmpty())
        list.append(u", ");
    list.append(item);
}

TString toSource(const std::vector<tDeclaration>& declarations)
{
    TString text;
    for (const tDeclaration& declaration : declarations)
        appendItem(text, toSource(declaration));
    return text;
}

TString listSource(const tTerm& list)
{
    TString text;
    for (const TTermPointer& item : list.items)
        appendItem(text, toSource(*item));
    return text;
}

TString indexSource(const tTerm& term)
{
    const TString base = toSource(*term.left);
    const TString index = toSource(*term.right);
    return base.isEmpty() || index.isEmpty() ? TString() : base + u'[' + index + u']';
}

TString argumentsSource(const tTerm& call)
{
    return call.right ? u"(" + toSource(*call.right) + u')' : TString();
}

TString modifiersSource(TFlags<MethodFlag> flags)
{
    TString text;
    if (flags.has(MethodFlag::isPrivate))
        text.append(u"private ");
    if (flags.has(MethodFlag::isStatic))
        text.append(u"static ");
    if (flags.has(MethodFlag::event))
        text.append(u"event ");
    if (flags.has(MethodFlag::accessor))
        text.append(u"property ");
    return text;
}

} // namespace

TString toSource(const tTerm& term)
{
    switch (term.kind) {
    case TermKind::constant:
        return term.value.toString();
    case TermKind::variable:
        return term.name;
    case TermKind::thisObject:
        return u"this";
    case TermKind::baseObject:
        return u"base";
    case TermKind::named:
        return toSource(*term.right);
    case TermKind::index:
        return indexSource(term);
    case TermKind::list:
        return listSource(term);
    case TermKind::call:
        return term.name + (term.right ? argumentsSource(term) : u"()");
    case TermKind::member:
        return toSource(*term.left) + u'.' + toSource(*term.right);
    case TermKind::newObject:
        return TString(u"new ") + term.newClass->name() + argumentsSource(term);
    case TermKind::assign:
        return toSource(*term.left) + u" = " + toSource(*term.right);
    case TermKind::compoundAssign:
        return toSource(*term.left) + u" = ";
    default:
        return {};
    }
}

TString toSource(const tDeclaration& declaration)
{
    const TFlags<MemberFlag> flags = declaration.flags;
    TString text;
    if (flags.has(MemberFlag::isPrivate))
        text.append(u"private ");
    if (flags.has(MemberFlag::isStatic))
        text.append(u"static ");
    if (flags.has(MemberFlag::enumerated))
        text.append(u"enum ");
    else if (flags.has(MemberFlag::constant))
        text.append(u"const ");

    text.append(declaration.name);
    if (declaration.size)
        text.append(u"[" + toSource(*declaration.size) + u']');
    text.append(u" as " + declaration.prototype.typeName());

    if (flags.has(MemberFlag::constructor))
        text.append(u" constructor");
    if (flags.has(MemberFlag::defaultMember))
        text.append(u" default");
    if (declaration.initializer)
        text.append(u" = " + toSource(*declaration.initializer));
    return text;
}

tMemberDecl memberDecl(const tFunction& function)
{
    tMemberDecl method{.name = function.name,
                       .text = modifiersSource(function.flags) + u'(',
                       .flags = function.flags,
                       .position = function.body.position};
    method.text.append(toSource(function.parameters) + u')');
    if (!function.result.empty())
        method.text.append(u" " + toSource(function.result));
    if (function.result.size() == 1) {
        const tDeclaration& result = function.result.front();
        method.result = {.name = result.name, .value = result.prototype, .flags = result.flags};
    }
    return method;
}

} // namespace Korvane

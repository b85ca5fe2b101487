#include "engine/language/parser/name_scope.h"

#include "engine/language/program/class.h"

namespace Korvane {

TNameScope::TNameScope(TNameScope*& current)
    : TNameScope(current, current->owner, current->globalClass)
{
    locals.emplace();
}

TNameScope::TNameScope(TNameScope*& current, TExpClass& body, TExpClass& globalClass)
    : current(current), outer(std::exchange(current, this)), owner(body), globalClass(globalClass)
{}

void TNameScope::declare(tMember variable)
{
    (locals ? *locals : owner.declarations()).declare(std::move(variable));
}

std::optional<tMember> TNameScope::find(std::u16string_view name) const
{
    for (const TNameScope* scope = this; scope->locals; scope = scope->outer) {
        if (const tMember* local = scope->locals->find(name))
            return *local;
    }
    if (std::optional<tMember> member = findMember(name))
        return member;
    if (const tMember* global = globalClass.declarations().find(name))
        return *global;
    return std::nullopt;
}

std::optional<tMember> TNameScope::findMember(std::u16string_view name) const
{
    for (const TExpClass* next = &owner; next; next = next->scriptBase()) {
        if (const tMember* member = next->declarations().find(name))
            return *member;
    }
    return owner.foreignBase() ? owner.foreignBase()->findProperty(name) : std::nullopt;
}

} // namespace Korvane

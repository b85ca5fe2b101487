#include "engine/language/syntax/declarations.h"

#include <algorithm>

namespace Korvane {
namespace {

// A blank ends a name just as its end does.
constexpr int endOfName = u' ';

int fold(char16_t unit)
{
    return unit | 0x20;
}

int foldedUnit(std::u16string_view name, size_t at)
{
    return at < name.size() ? fold(name[at]) : endOfName;
}

} // namespace

int compareFoldedNames(std::u16string_view a, std::u16string_view b)
{
    for (size_t at = 0;; ++at) {
        const int unit = foldedUnit(a, at);
        const int difference = unit - foldedUnit(b, at);
        if (difference != 0 || unit == endOfName)
            return difference;
    }
}

size_t tFoldedName::operator()(std::u16string_view name) const
{
    size_t hash = 0;
    for (const char16_t unit : name) {
        if (fold(unit) == endOfName)
            break;
        hash = hash * 33 + fold(unit);
    }
    return hash;
}

void TDeclarations::declare(tMember variable)
{
    if (tMember* first = variables.find(variable.name)) {
        first->position = variable.position;
        return;
    }
    if (variable.flags.has(MemberFlag::enumerated))
        declareEnumMembers(variable);
    variables.add(std::move(variable));
}

void TDeclarations::declareEnumMembers(const tMember& enumeration)
{
    if (!enumeration.value.isArray())
        return;
    const auto flags = MemberFlag::declared | MemberFlag::constant | MemberFlag::hasValue |
                       (enumeration.flags & MemberFlag::isPrivate);
    for (const tNamedValue& element : enumeration.value.asArray()) {
        if (tMember* earlier = enumMembers.find(element.name)) {
            earlier->value = element.value;
            earlier->flags = flags;
        } else {
            enumMembers.add({element.name, element.value, flags});
        }
    }
}

const tMember* TDeclarations::find(std::u16string_view name) const
{
    const tMember* variable = variables.find(name);
    return variable ? variable : enumMembers.find(name);
}

std::vector<tMember> TDeclarations::listVariables() const
{
    std::vector<tMember> list = variables.all();
    std::ranges::sort(list, [](const tMember& a, const tMember& b) {
        return compareFoldedNames(a.name, b.name) < 0;
    });
    return list;
}

const tMember* TDeclarations::TTable::find(std::u16string_view name) const
{
    if (members.size() > maxUnindexed) {
        const auto entry = index.find(name);
        return entry == index.end() ? nullptr : &members[entry->second];
    }
    for (const tMember& member : members) {
        if (compareFoldedNames(name, member.name) == 0)
            return &member;
    }
    return nullptr;
}

tMember* TDeclarations::TTable::find(std::u16string_view name)
{
    return const_cast<tMember*>(std::as_const(*this).find(name));
}

void TDeclarations::TTable::add(tMember member)
{
    members.push_back(std::move(member));
    if (members.size() <= maxUnindexed)
        return;
    for (size_t at = index.size(); at < members.size(); ++at)
        index.emplace(members[at].name.view(), at);
}

} // namespace Korvane

#include "engine/language/syntax/declarations.h"

#include <algorithm>

namespace Korvane {

void TDeclarations::declare(tMember variable)
{
    if (tMember* first = variables.find(variable.name)) {
        first->position = variable.position;
        return;
    }
    if (variable.flags.has(MemberFlag::enumerated))
        declareEnumMembers(variable);
    const std::u16string_view name = variable.name;
    variables.add(name, std::move(variable));
}

void TDeclarations::declareEnumMembers(const tMember& enumeration)
{
    if (!enumeration.value.isArray())
        return;
    const auto flags = MemberFlag::declared | MemberFlag::constant | MemberFlag::hasValue |
                       (enumeration.flags & MemberFlag::isPrivate);
    for (const tArrayElement& element : enumeration.value.asArray()) {
        if (tMember* earlier = enumMembers.find(element.name)) {
            earlier->value = element.value;
            earlier->flags = flags;
        } else {
            enumMembers.add(element.name, {element.name, element.value, flags});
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
    std::vector<tMember> list;
    for (const auto& [name, variable] : variables)
        list.push_back(variable);
    std::ranges::sort(list, [](const tMember& a, const tMember& b) {
        return compareFoldedNames(a.name, b.name) < 0;
    });
    return list;
}

} // namespace Korvane

#pragma once

#include "engine/language/syntax/name_map.h"
#include "engine/object/model/member.h"

#include <cstring>
#include <vector>

namespace Korvane {

// The variables that a block or class has declared so far in the text. The parser looks constants
// and types up here, and a class lists its properties from here.
class TDeclarations {
public:
    // A second variable of a name only moves the first one's position: it fails when it runs.
    // The elements of an enum become constants of their own.
    void declare(tMember variable);
    void clear() { *this = {}; }

    // The answers last until the next change.
    const tMember* findVariable(std::u16string_view name) const { return variables.find(name); }
    // A variable, or else the member of an enum.
    const tMember* find(std::u16string_view name) const;

    // The variables in the order of their names.
    std::vector<tMember> listVariables() const;

private:
    void declareEnumMembers(const tMember& enumeration);

    TNameMap<tMember> variables;
    TNameMap<tMember> enumMembers;
};

} // namespace Korvane

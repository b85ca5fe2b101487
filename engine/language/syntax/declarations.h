#pragma once

#include "engine/object/model/member.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace Korvane {

// Names compare with bit 0x20 set in every unit, which folds the case of letters and a little more.
int compareFoldedNames(std::u16string_view a, std::u16string_view b);

// Hashes and compares the keys of a set or map of names.
struct tFoldedName {
    size_t operator()(std::u16string_view name) const;
    bool operator()(std::u16string_view a, std::u16string_view b) const
    {
        // Most names are spelt as they were declared.
        const bool isSame = !a.empty() && a.size() == b.size() &&
                            std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
        return isSame || compareFoldedNames(a, b) == 0;
    }
};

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
    class TTable {
    public:
        const tMember* find(std::u16string_view name) const;
        tMember* find(std::u16string_view name);
        void add(tMember member);
        const std::vector<tMember>& all() const { return members; }

    private:
        // Most blocks declare so little that an index would not pay.
        static constexpr size_t maxUnindexed = 8;

        std::vector<tMember> members;
        // The keys lie in the members' names.
        std::unordered_map<std::u16string_view, size_t, tFoldedName, tFoldedName> index;
    };

    void declareEnumMembers(const tMember& enumeration);

    TTable variables;
    TTable enumMembers;
};

} // namespace Korvane

#pragma once

#include "engine/core/string.h"
#include "engine/language/syntax/name_map.h"

#include <optional>
#include <vector>

namespace Korvane {

// Gives every name that a class may declare a slot in the variable tables of its objects. A derived
// class continues the numbering of its base, so a slot means the same to the code of both.
class TLayout {
public:
    // A variable and the member of an enum may have the same name.
    enum class Kind { variable, enumMember };

    // A static constructor declares its "result" in the object, as it does everything else.
    static constexpr uint32_t resultSlot = 0;

    TLayout() { add(u"result", Kind::variable); }
    // The base has to be complete.
    explicit TLayout(const TLayout* base) : base(base), firstSlot(base->size()) {}

    // Answers the slot that the name has, or else a new one.
    uint32_t add(const TString& name, Kind kind);

    std::optional<uint32_t> find(std::u16string_view name, Kind kind) const;
    uint32_t size() const { return firstSlot + static_cast<uint32_t>(names.size()); }
    const TString& nameOf(uint32_t slot) const;
    // The slots of the variables, in the order of their names.
    std::vector<uint32_t> listVariables() const;

private:
    const TLayout* base = nullptr;
    uint32_t firstSlot = 0;
    std::vector<TString> names;
    TNameMap<uint32_t> variables;
    TNameMap<uint32_t> enumMembers;
};

} // namespace Korvane

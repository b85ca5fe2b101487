/*
 * Numbers names along a chain of layouts, where each one counts on from the end of its base and a
 * search climbs from the derived layout to the base.
 */
#include "engine/language/program/layout.h"

#include <algorithm>

namespace Korvane {

uint32_t TLayout::add(const TString& name, Kind kind)
{
    // A name that a base has already keeps its slot there, so derived code shares the variable.
    if (const std::optional<uint32_t> known = find(name, kind))
        return *known;
    const uint32_t slot = size();
    names.push_back(name);
    (kind == Kind::variable ? variables : enumMembers).add(name, slot);
    return slot;
}

std::optional<uint32_t> TLayout::find(std::u16string_view name, Kind kind) const
{
    for (const TLayout* layout = this; layout; layout = layout->base) {
        const auto& slots = kind == Kind::variable ? layout->variables : layout->enumMembers;
        if (const uint32_t* slot = slots.find(name))
            return *slot;
    }
    return std::nullopt;
}

const TString& TLayout::nameOf(uint32_t slot) const
{
    const TLayout* layout = this;
    // If the base has 3 names, firstSlot is 3: slot 4 is names[1] here, and slot 2 is looked up in
    // the base.
    while (slot < layout->firstSlot)
        layout = layout->base;
    return layout->names[slot - layout->firstSlot];
}

std::vector<uint32_t> TLayout::listVariables() const
{
    std::vector<uint32_t> slots;
    for (const TLayout* layout = this; layout; layout = layout->base) {
        for (const auto& [name, slot] : layout->variables)
            slots.push_back(slot);
    }
    std::ranges::sort(slots, [&](uint32_t a, uint32_t b) {
        return compareFoldedNames(nameOf(a), nameOf(b)) < 0;
    });
    return slots;
}

} // namespace Korvane

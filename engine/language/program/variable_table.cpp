#include "engine/language/program/variable_table.h"

#include "engine/language/program/layout.h"

#include <algorithm>

namespace Korvane {

Error assignVariable(TValue& variable, const TValue& index, TValue value)
{
    if (index.isUndef())
        variable.assign(std::move(value));
    else if (!variable.storeElement(index, std::move(value)))
        return Error::indexOutOfArray;
    return Error::ok;
}

tVariableTable::tVariableTable(uint32_t size)
    : slots(size ? std::make_unique<tVariable[]>(size) : nullptr), size(size)
{}

bool tVariableTable::declare(uint32_t slot, TValue value, TFlags<MemberFlag> flags)
{
    if (slots[slot].isDeclared())
        return false;
    slots[slot] = {std::move(value), flags};
    if (flags.has(MemberFlag::defaultMember))
        defaultVariable = slot;
    return true;
}

void tVariableTable::copyFrom(const tVariableTable& other)
{
    std::copy_n(other.slots.get(), std::min(size, other.size), slots.get());
    defaultVariable = other.defaultVariable;
}

// Releasing a value may call the host, and the host may do anything to this table meanwhile.
void tVariableTable::clear()
{
    defaultVariable.reset();
    for (uint32_t slot = 0; slot < size; ++slot)
        std::exchange(slots[slot], {});
    if (outgrown)
        outgrown->clear();
}

void tVariableTable::reserve(uint32_t wanted)
{
    if (wanted <= size)
        return;
    auto other = std::make_unique<tVariableTable>(std::max(wanted, 2 * size));
    for (uint32_t slot = 0; slot < size; ++slot)
        std::swap(slots[slot], other->slots[slot]);
    std::swap(slots, other->slots);
    std::swap(size, other->size);
    other->outgrown = std::move(outgrown);
    outgrown = std::move(other);
}

TString tVariableTable::dump(const TLayout& layout) const
{
    TString text = u"Variable Scope:\n===============\n";
    for (const uint32_t slot : layout.listVariables()) {
        const tVariable variable = slots[slot];
        if (!variable.isDeclared())
            continue;
        text.append(layout.nameOf(slot) + u": ");
        text.append(variable.value.toString());
        if (variable.flags.has(MemberFlag::enumerated))
            text.append(u",(enum)");
        else if (variable.flags.has(MemberFlag::constant))
            text.append(u",(constant)");
        if (variable.flags.has(MemberFlag::isPrivate))
            text.append(u",(private)");
        if (variable.flags.has(MemberFlag::isStatic))
            text.append(u",(static)");
        if (variable.flags.has(MemberFlag::defaultMember))
            text.append(u",(default)");
        text.append(u'\n');
    }
    return text;
}

} // namespace Korvane

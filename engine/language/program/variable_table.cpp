/*
 * Stores an object's variables as an array of values with a count word just before the first one,
 * so that the values pointer alone leads to the size and the flags. The array lies either in
 * memory the caller supplies or in a heap block of the table's own. Growing makes a larger heap
 * block and chains the earlier heap block behind it, and the chain is freed only with the table.
 * Releasing a value can run foreign code, so slots are emptied before their old values die.
 */
#include "engine/language/program/variable_table.h"

#include "engine/language/program/layout.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Korvane {
namespace {

// The block of a table that has no slots yet: its count, and then where values would begin.
alignas(TValue) constinit uint32_t emptyBlock[2] = {0, 0};

} // namespace

// An undefined index replaces the whole variable, and any other index stores into one of its
// elements.
Error assignVariable(TValue& variable, const TValue& index, TValue value)
{
    if (index.isUndef())
        variable.assign(std::move(value));
    else if (!variable.storeElement(index, std::move(value)))
        return Error::indexOutOfArray;
    return Error::ok;
}

// The pointer goes just past the two words, so the count word before it is emptyBlock[1], which is
// 0. An empty table thus reads as size 0 without a null test.
tVariableTable::tVariableTable() : values(reinterpret_cast<TValue*>(emptyBlock + 2)) {}

tVariableTable::tVariableTable(std::byte* memory, uint32_t count)
{
    if (memory) {
        values = place(memory, count);
    } else {
        // reserve() reads the present size through `values`, so the pointer has to be valid before
        // the call.
        values = reinterpret_cast<TValue*>(emptyBlock + 2);
        reserve(count);
    }
}

tVariableTable::~tVariableTable()
{
    // Memory supplied from outside belongs to the caller, so there only the values are destroyed.
    if (isOnHeap())
        freeHeapBlocks(values);
    else
        std::destroy_n(values, size());
}

TValue* tVariableTable::place(std::byte* memory, uint32_t countWord)
{
    const uint32_t count = countWord & countMask;
    const size_t prefix = prefixBytes(count);
    std::memset(memory, 0, prefix);
    auto* const placed = reinterpret_cast<TValue*>(memory + prefix);
    // The count word fills the last four bytes of the prefix, so it is written after the zeroing.
    // It is stored unmasked, to keep the heap bit beside the count.
    reinterpret_cast<uint32_t*>(placed)[-1] = countWord;
    std::uninitialized_default_construct_n(placed, count);
    return placed;
}

TValue** tVariableTable::heapStartOf(TValue* values)
{
    // A heap block holds the pointer to the older block, then the prefix, then the values.
    // Stepping back over the prefix and one pointer gives the address that was allocated.
    const uint32_t count = countWordOf(values) & countMask;
    return reinterpret_cast<TValue**>(reinterpret_cast<std::byte*>(values) - prefixBytes(count)) -
           1;
}

void tVariableTable::freeHeapBlocks(TValue* values)
{
    while (values) {
        TValue** const start = heapStartOf(values);
        // Read before the delete, since the link lies in the block that is freed.
        TValue* const older = *start;
        std::destroy_n(values, countWordOf(values) & countMask);
        ::operator delete(start);
        values = older;
    }
}

void tVariableTable::set(uint32_t slot, TValue value, TFlags<MemberFlag> flags)
{
    uint16_t& bits = flagsOf(slot);
    // The new flags replace the old ones, except for the default mark, which belongs to
    // markDefault().
    bits = static_cast<uint16_t>(flags.bits()) | (bits & lastDefaultBit);
    values[slot] = std::move(value);
}

void tVariableTable::markDefault(uint32_t slot)
{
    // The mark is taken from all slots first, so that the latest call wins and defaultSlot() finds
    // that slot.
    for (uint32_t other = 0; other < size(); ++other)
        flagsOf(other) &= ~lastDefaultBit;
    flagsOf(slot) |= lastDefaultBit;
}

std::optional<uint32_t> tVariableTable::defaultSlot() const
{
    for (uint32_t slot = 0; slot < size(); ++slot) {
        if (flagsOf(slot) & lastDefaultBit)
            return slot;
    }
    return std::nullopt;
}

void tVariableTable::copyFrom(const tVariableTable& other)
{
    // The tables may differ in size. Slots beyond the shorter one keep what they have.
    const uint32_t count = std::min(size(), other.size());
    for (uint32_t slot = 0; slot < count; ++slot) {
        flagsOf(slot) = other.flagsOf(slot);
        values[slot] = other.values[slot];
    }
}

// Releasing a value may call the host, and the host may do anything to this table meanwhile.
void tVariableTable::clearSlots(TValue* values)
{
    // The count comes from the block passed in, so the loop stays within it even if the table
    // moves to a larger block meanwhile.
    const uint32_t count = countWordOf(values) & countMask;
    for (uint32_t slot = 0; slot < count; ++slot) {
        flagsAt(values, slot) = 0;
        // The slot is already empty when the old value is released at the end of this statement,
        // so code run by the release finds no half-dead value.
        std::exchange(values[slot], {});
    }
}

void tVariableTable::clear()
{
    clearSlots(values);
    if (!isOnHeap())
        return;
    // Older blocks stay allocated after a growth, and a value written through an earlier reference
    // may still lie in one.
    for (TValue* older = *heapStartOf(values); older; older = *heapStartOf(older))
        clearSlots(older);
}

void tVariableTable::reserve(uint32_t wanted)
{
    const uint32_t count = size();
    if (wanted <= count)
        return;
    // At least doubling keeps repeated growth cheap: from 8 slots, a wish for 9 gives 16, and a
    // wish for 20 gives 20.
    const uint32_t grownCount = std::max(wanted, 2 * count);
    auto* const memory =
        static_cast<std::byte*>(::operator new(sizeof(TValue*) + inlineBytes(grownCount)));
    TValue* const grown = place(memory + sizeof(TValue*), grownCount | heapBit);
    *heapStartOf(grown) = isOnHeap() ? values : nullptr;
    for (uint32_t slot = 0; slot < count; ++slot) {
        // The swap leaves a fresh empty value in the old slot, so the old block can be destroyed
        // later without releasing anything twice.
        std::swap(values[slot], grown[slot]);
        flagsAt(grown, slot) = std::exchange(flagsOf(slot), 0);
    }
    // Switched last, because the loop above reads the old values and flags through this member.
    values = grown;
}

TString tVariableTable::dump(const TLayout& layout) const
{
    TString text = u"Variable Scope:\n===============\n";
    for (const uint32_t slot : layout.listVariables()) {
        const tVariable variable = (*this)[slot];
        if (!variable.isDeclared())
            continue;
        // Converting may run code, which may change the variable meanwhile.
        const TFlags<MemberFlag> flags = variable.flags();
        // A copy, so the value being converted survives a change to its slot.
        const TValue value = variable.value;
        text.append(layout.nameOf(slot) + u": ");
        text.append(value.toString());
        if (flags.has(MemberFlag::enumerated))
            text.append(u",(enum)");
        else if (flags.has(MemberFlag::constant))
            text.append(u",(constant)");
        if (flags.has(MemberFlag::isPrivate))
            text.append(u",(private)");
        if (flags.has(MemberFlag::isStatic))
            text.append(u",(static)");
        if (flags.has(MemberFlag::defaultMember))
            text.append(u",(default)");
        text.append(u'\n');
    }
    return text;
}

} // namespace Korvane

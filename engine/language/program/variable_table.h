#pragma once

#include "engine/object/model/member.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

namespace Korvane {

class TLayout;

// A variable of an object: its value and its flags, which the table keeps apart. It exists from
// the moment when its declaration runs.
struct tVariable {
    TFlags<MemberFlag> flags() const { return TFlags<MemberFlag>::fromBits(flagBits & flagMask); }
    bool isDeclared() const { return (flagBits & declaredBit) != 0; }
    // Whether it exists and has none of the flags.
    bool isFreeOf(TFlags<MemberFlag> obstacles) const
    {
        return (flags() & obstacles.with(MemberFlag::declared)) == MemberFlag::declared;
    }

    static constexpr uint16_t declaredBit = static_cast<uint16_t>(MemberFlag::declared);
    // The flags of members; the table keeps a mark of its own above them.
    static constexpr uint16_t flagMask = 0x7FF;

    TValue& value;
    const uint16_t& flagBits;
};

// Assigns to the variable, or with an index to that element of it.
Error assignVariable(TValue& variable, const TValue& index, TValue value);

// The variables of one object, in the slots that its class's layout gives them. The address of a
// variable's value is safe to use for as long as the table lives.
//
// The table is one pointer, to the value of slot 0 in a block that holds, from its low end, the
// flags of the slots from the last to the first, the count of slots, and the values:
//
//     [flags n-1] ... [flags 0] [count] [value 0] ... [value n-1]
//
// so that both the value and the flags of a slot lie a fixed step from that pointer. An object's
// block lies in the object itself, at an address that its maker gives, and never grows. A table
// that may grow (that of the top level, which each compile adds to) has its blocks on the heap
// and keeps those that it has outgrown, for code that may still point at their values.
class tVariableTable {
public:
    // The bytes that a block of the count takes in an object.
    static constexpr size_t inlineBytes(uint32_t count)
    {
        return prefixBytes(count) + count * sizeof(TValue);
    }

    // A table that may grow, with no slots as yet.
    tVariableTable();
    // A table of the count in the block at `memory`, of inlineBytes(count) and aligned for a value;
    // or without a block one that may grow, with room for the count.
    tVariableTable(std::byte* memory, uint32_t count);
    tVariableTable(const tVariableTable&) = delete;
    tVariableTable& operator=(const tVariableTable&) = delete;
    ~tVariableTable();

    tVariable operator[](uint32_t slot) const { return {values[slot], flagsOf(slot)}; }
    uint32_t size() const { return countWord() & countMask; }

    // False if the variable exists already.
    bool declare(uint32_t slot, TValue value, TFlags<MemberFlag> flags)
    {
        uint16_t& bits = flagsOf(slot);
        if (bits & tVariable::declaredBit)
            return false;
        values[slot] = std::move(value);
        bits = static_cast<uint16_t>(flags.bits()) | (bits & lastDefaultBit);
        if (flags.has(MemberFlag::defaultMember)) [[unlikely]]
            markDefault(slot);
        return true;
    }
    // Declared or not, the variable takes the value and the flags.
    void set(uint32_t slot, TValue value, TFlags<MemberFlag> flags);
    // The variable declared last as the default member, if it is still there.
    std::optional<uint32_t> defaultSlot() const;
    // The other table has the same layout.
    void copyFrom(const tVariableTable& other);
    void clear();
    // Moves the values that hold something counted to `into`, in the order of their slots, and
    // answers how many. It takes none from a table of more slots than `room`, or one that grows.
    uint32_t takeCounted(TValue* into, uint32_t room)
    {
        // The mark of a table that grows makes the count too large.
        const uint32_t count = countWord();
        if (count > room)
            return 0;
        uint32_t taken = 0;
        for (TValue *value = values, *end = values + count; value != end; ++value) {
            if (value->isCounted())
                std::construct_at(&into[taken++], std::exchange(*value, {}));
        }
        return taken;
    }
    // Only a table made to grow can take more slots.
    void reserve(uint32_t wanted);

    TString dump(const TLayout& layout) const;

private:
    // The count's top bit marks a block on the heap. Before such a block's flags lies a pointer to
    // the block that it took the place of, or null.
    static constexpr uint32_t heapBit = 0x8000'0000;
    static constexpr uint32_t countMask = ~heapBit;
    // Marks the default member that was declared last; flags() leaves it out.
    static constexpr uint16_t lastDefaultBit = 0x8000;
    static_assert((lastDefaultBit & tVariable::flagMask) == 0 &&
                  static_cast<uint16_t>(MemberFlag::setter) <= tVariable::flagMask);

    static constexpr size_t prefixBytes(uint32_t count)
    {
        return (count * sizeof(uint16_t) + sizeof(uint32_t) + alignof(TValue) - 1) &
               ~(alignof(TValue) - 1);
    }

    static uint32_t countWordOf(const TValue* values)
    {
        return reinterpret_cast<const uint32_t*>(values)[-1];
    }
    static uint16_t& flagsAt(TValue* values, uint32_t slot)
    {
        auto* const count = reinterpret_cast<uint32_t*>(values) - 1;
        return reinterpret_cast<uint16_t*>(count)[-1 - static_cast<ptrdiff_t>(slot)];
    }
    // Where a heap block begins, which is where the block that it outgrew is named.
    static TValue** heapStartOf(TValue* values);

    uint32_t countWord() const { return countWordOf(values); }
    uint16_t& flagsOf(uint32_t slot) const { return flagsAt(values, slot); }
    bool isOnHeap() const { return (countWord() & heapBit) != 0; }

    // Makes the empty variables of the count at `memory` and answers where their values begin.
    static TValue* place(std::byte* memory, uint32_t countWord);
    // Empties the slots, leaving their flags cleared.
    static void clearSlots(TValue* values);
    // Destroys the values of a heap block and of those that it outgrew, and frees them all.
    static void freeHeapBlocks(TValue* values);
    void markDefault(uint32_t slot);

    TValue* values;
};

} // namespace Korvane

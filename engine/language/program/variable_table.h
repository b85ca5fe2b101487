#pragma once

#include "engine/object/model/member.h"

#include <memory>
#include <optional>

namespace Korvane {

class TLayout;

// A variable of an object. It exists from the moment when its declaration runs.
struct tVariable {
    bool isDeclared() const { return flags.has(MemberFlag::declared); }
    // Whether it exists and has none of the flags.
    bool isFreeOf(TFlags<MemberFlag> obstacles) const
    {
        return (flags & obstacles.with(MemberFlag::declared)) == MemberFlag::declared;
    }

    TValue value;
    TFlags<MemberFlag> flags;
};

// Assigns to the variable, or with an index to that element of it.
Error assignVariable(TValue& variable, const TValue& index, TValue value);

// The variables of one object, in the slots that its class's layout gives them. The address of a
// variable is safe to use for as long as the table lives.
class tVariableTable {
public:
    explicit tVariableTable(uint32_t size);

    tVariable& operator[](uint32_t slot) { return slots[slot]; }
    const tVariable& operator[](uint32_t slot) const { return slots[slot]; }

    // False if the variable exists already.
    bool declare(uint32_t slot, TValue value, TFlags<MemberFlag> flags);
    std::optional<uint32_t> defaultSlot() const { return defaultVariable; }
    // The other table has the same layout.
    void copyFrom(const tVariableTable& other);
    void clear();
    // For the top level of a script, which each compile adds to.
    void reserve(uint32_t wanted);

    TString dump(const TLayout& layout) const;

private:
    std::unique_ptr<tVariable[]> slots;
    uint32_t size;
    std::optional<uint32_t> defaultVariable;
    // Running code may still point at the slots that the variables have moved out of.
    std::unique_ptr<tVariableTable> outgrown;
};

} // namespace Korvane

#pragma once

#include "engine/core/value/value.h"

#include <memory>

// A hash table from the names of an array's elements to their positions, ignoring the case of A to
// Z. It keeps no names itself, and takes those of the elements to be distinct.
class TNameIndex {
public:
    bool isBuilt() const { return slots != nullptr; }
    // Stays unbuilt when memory runs out.
    void build(std::span<const TString> names);
    void discard() { slots.reset(); }

    std::optional<uint32_t> find(const TString* names, std::u16string_view name) const;
    // The position is the one behind the last. False when memory runs out.
    bool add(std::u16string_view name, uint32_t position);
    void move(std::u16string_view name, uint32_t from, uint32_t to);
    void remove(std::u16string_view name, uint32_t position);

private:
    static constexpr uint32_t vacant = UINT32_MAX;

    struct tSlot {
        uint32_t hash = 0;
        uint32_t position = vacant;
    };

    bool resize(uint32_t entries);
    void insert(tSlot entry);
    uint32_t slotOf(std::u16string_view name, uint32_t position) const;
    uint32_t next(uint32_t slot) const { return (slot + 1) & mask; }

    // A power of two of them, at most half in use. An entry lies at or behind the slot of its hash.
    std::unique_ptr<tSlot[]> slots;
    uint32_t mask = 0;
};

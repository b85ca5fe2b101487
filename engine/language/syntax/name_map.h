#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Korvane {

// Names compare with bit 0x20 set in every unit, which folds the case of letters and a little more.
int compareFoldedNames(std::u16string_view a, std::u16string_view b);
uint32_t hashFoldedName(std::u16string_view name);

// A map from names, in the order in which they were added. The names are not copied: each has to
// lie in a string that lives as long as the map. Adding ends the life of pointers into it.
template <typename T>
class TNameMap {
public:
    using tEntry = std::pair<std::u16string_view, T>;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    const T* find(std::u16string_view name) const
    {
        if (!slots.empty()) {
            const uint32_t found = slots[slotOf(name, hashFoldedName(name))].entry;
            return found == vacant ? nullptr : &entries[found].second;
        }
        for (const tEntry& entry : entries) {
            if (compareFoldedNames(name, entry.first) == 0)
                return &entry.second;
        }
        return nullptr;
    }

    T* find(std::u16string_view name) { return const_cast<T*>(std::as_const(*this).find(name)); }

    // False if the name is there already, which then keeps its value.
    bool add(std::u16string_view name, T value)
    {
        if (find(name))
            return false;
        entries.push_back({name, std::move(value)});
        if (entries.size() > maxUnindexed && entries.size() > slots.size() / 2)
            reindex();
        else if (!slots.empty())
            index(entries.size() - 1);
        return true;
    }

private:
    // Most blocks and classes declare so little that hashing would not pay.
    static constexpr size_t maxUnindexed = 6;
    static constexpr uint32_t vacant = UINT32_MAX;

    struct tSlot {
        uint32_t hash = 0;
        uint32_t entry = vacant;
    };

    // The slot that has the name, or else the vacant one where it belongs.
    size_t slotOf(std::u16string_view name, uint32_t hash) const
    {
        for (size_t at = hash;; ++at) {
            const tSlot& slot = slots[at &= slots.size() - 1];
            if (slot.entry == vacant ||
                (slot.hash == hash && compareFoldedNames(name, entries[slot.entry].first) == 0)) {
                return at;
            }
        }
    }

    void index(size_t entry)
    {
        const uint32_t hash = hashFoldedName(entries[entry].first);
        slots[slotOf(entries[entry].first, hash)] = {hash, static_cast<uint32_t>(entry)};
    }

    void reindex()
    {
        slots.assign(std::bit_ceil(2 * entries.size()), {});
        for (size_t entry = 0; entry < entries.size(); ++entry)
            index(entry);
    }

    std::vector<tEntry> entries;
    // A power of two of them, at most half in use.
    std::vector<tSlot> slots;
};

} // namespace Korvane

#pragma once

#include <atomic>
#include <utility>

namespace Korvane {

class TExpClass;

// What a node has found its name to mean, for each class that it has met. The worker thread of a
// Server runs the same tree as the host's thread, so entries are only ever added.
//
// Only classes of the node's own script may be keys: they live as long as the node does.
template <typename Meaning>
class TInlineCache {
public:
    TInlineCache() = default;
    TInlineCache(TInlineCache&& other) noexcept : newest(other.newest.exchange(nullptr)) {}

    ~TInlineCache()
    {
        for (const tEntry* entry = newest; entry;)
            delete std::exchange(entry, entry->older);
    }

    const Meaning* find(const TExpClass* type) const
    {
        for (auto* entry = newest.load(std::memory_order_acquire); entry; entry = entry->older) {
            if (entry->type == type) [[likely]]
                return &entry->meaning;
        }
        return nullptr;
    }

    // Does nothing once the cache is so long that a search by name is as fast.
    void add(const TExpClass* type, const Meaning& meaning) const
    {
        const tEntry* older = newest.load(std::memory_order_acquire);
        const int count = older ? older->count + 1 : 1;
        if (count > maxEntries)
            return;
        auto* entry = new tEntry{type, meaning, older, count};
        if (!newest.compare_exchange_strong(older, entry))
            delete entry;
    }

private:
    static constexpr int maxEntries = 12;

    struct tEntry {
        const TExpClass* type;
        Meaning meaning;
        const tEntry* older;
        int count;
    };

    mutable std::atomic<const tEntry*> newest = nullptr;
};

} // namespace Korvane

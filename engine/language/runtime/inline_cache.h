#pragma once

#include <atomic>
#include <utility>

namespace Korvane {

class TExpClass;

// What a node has found its name to mean, for each class that it has met. The worker thread of a
// Server runs the same tree as the host's thread, so entries are only ever added.
//
// Only classes of the node's own script may be keys: they live as long as the node does. A key of
// another type compares equal to what find() is given, and holds what else the meaning depends on.
template <typename Meaning, typename Key = const TExpClass*>
class TInlineCache {
public:
    TInlineCache() = default;
    TInlineCache(TInlineCache&& other) noexcept : newest(other.newest.exchange(nullptr)) {}

    ~TInlineCache()
    {
        for (const tEntry* entry = newest; entry;)
            delete std::exchange(entry, entry->older);
    }

    template <typename Probe>
    const Meaning* find(const Probe& key) const
    {
        for (auto* entry = newest.load(std::memory_order_acquire); entry; entry = entry->older) {
            if (entry->key == key) [[likely]]
                return &entry->meaning;
        }
        return nullptr;
    }

    // Does nothing once the cache is so long that a search by name is as fast.
    void add(Key key, const Meaning& meaning) const
    {
        const tEntry* older = newest.load(std::memory_order_acquire);
        const int count = older ? older->count + 1 : 1;
        if (count > maxEntries)
            return;
        auto* entry = new tEntry{std::move(key), meaning, older, count};
        if (!newest.compare_exchange_strong(older, entry))
            delete entry;
    }

private:
    static constexpr int maxEntries = 12;

    struct tEntry {
        Key key;
        Meaning meaning;
        const tEntry* older;
        int count;
    };

    mutable std::atomic<const tEntry*> newest = nullptr;
};

} // namespace Korvane

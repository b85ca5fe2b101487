#pragma once

#include "engine/core/ascii.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Korvane {

// The kinds of import or of export, in the order of their names. Kinds are added when the engine
// starts and go when it ends; in between any thread may look them up.
template <typename Kind>
class TKindTable {
public:
    // Replaces a kind of the same name.
    void add(std::unique_ptr<Kind> kind)
    {
        const std::u16string_view name = kind->name();
        entries.erase(name);
        entries[name].kind = std::move(kind);
    }

    void clear() { entries.clear(); }

    // Initialises the kind when it is first asked for. Null if there is none of that name.
    Kind* find(std::u16string_view name)
    {
        const auto found = entries.find(name);
        if (found == entries.end())
            return nullptr;
        tEntry& entry = found->second;
        if (!entry.isReady) {
            const std::lock_guard lock(mutex);
            // Initialising may come back here, and then gets the kind as far as it is.
            if (!std::exchange(entry.isStarted, true)) {
                entry.kind->initialise();
                entry.isReady = true;
            }
        }
        return entry.kind.get();
    }

    // Initialises none of them.
    void forEach(auto visit) const
    {
        for (const auto& [name, entry] : entries)
            visit(*entry.kind);
    }

    // Held while a kind initialises.
    mutable std::recursive_mutex mutex;

private:
    struct tEntry {
        std::unique_ptr<Kind> kind;
        bool isStarted = false;
        std::atomic<bool> isReady = false;
    };

    // The keys are the kinds' own names.
    std::map<std::u16string_view, tEntry, tLessIgnoringCase> entries;
};

} // namespace Korvane

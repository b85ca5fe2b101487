#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

// The one edit that every change of a string or buffer comes down to: `removed` units at
// `position` of the old content give way to the inserted ones.
template <typename Unit>
struct tSplice {
    std::span<const Unit> old;
    size_t position;
    size_t removed;
    std::span<const Unit> inserted;

    uint64_t newSize() const { return uint64_t{old.size()} - removed + inserted.size(); }
    size_t growth() const { return inserted.size() - std::min(removed, inserted.size()); }
    std::span<const Unit> tail() const { return old.subspan(position + removed); }

    // Not when moving the tail could overwrite the very units that are to be inserted.
    bool worksInPlace() const
    {
        constexpr std::less<const Unit*> before;
        return tail().empty() || !before(inserted.data(), old.data() + old.size()) ||
               !before(old.data(), inserted.data() + inserted.size());
    }

    // The target has room for newSize() units. It is the old content itself or apart from it.
    void writeTo(Unit* target) const
    {
        move(target, old.first(position));
        move(target + position + inserted.size(), tail());
        move(target + position, inserted);
    }

private:
    static void move(Unit* target, std::span<const Unit> units)
    {
        if (!units.empty() && target != units.data())
            std::memmove(target, units.data(), units.size_bytes());
    }
};

// How many of the `available` units a count means, where a negative one means all.
inline size_t clampCount(int32_t count, size_t available)
{
    return count < 0 ? available : std::min<size_t>(count, available);
}

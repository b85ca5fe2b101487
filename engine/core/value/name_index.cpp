#include "engine/core/value/name_index.h"

#include <cstring>
#include <new>

namespace {

// Takes four units at a time. Setting the case bit of each makes A to Z hash like a to z.
uint32_t hashOf(std::u16string_view name)
{
    constexpr uint64_t caseBits = 0x0020'0020'0020'0020;
    constexpr uint64_t goldenRatio = 0x9E37'79B9'7F4A'7C15;
    constexpr size_t unitsPerWord = sizeof(uint64_t) / sizeof(char16_t);

    uint64_t hash = name.size();
    const auto mix = [&hash](uint64_t word) {
        hash = (hash ^ (word | caseBits)) * goldenRatio;
        hash ^= hash >> 32;
    };

    uint64_t word = 0;
    for (; name.size() >= unitsPerWord; name.remove_prefix(unitsPerWord)) {
        std::memcpy(&word, name.data(), sizeof word);
        mix(word);
    }
    word = 0;
    for (const char16_t unit : name)
        word = word << 16 | unit;
    mix(word);
    return static_cast<uint32_t>(hash * goldenRatio >> 32);
}

} // namespace

void TNameIndex::build(std::span<const TString> names)
{
    const auto count = static_cast<uint32_t>(names.size());
    if (!resize(count))
        return;
    for (uint32_t position = 0; position < count; ++position)
        insert({hashOf(names[position]), position});
}

std::optional<uint32_t> TNameIndex::find(const TString* names, std::u16string_view name) const
{
    const uint32_t hash = hashOf(name);
    for (uint32_t at = hash & mask; slots[at].position != vacant; at = next(at)) {
        if (slots[at].hash == hash && names[slots[at].position].equals(name))
            return slots[at].position;
    }
    return std::nullopt;
}

bool TNameIndex::add(std::u16string_view name, uint32_t position)
{
    if (position > mask / 2 && !resize(position + 1))
        return false;
    insert({hashOf(name), position});
    return true;
}

void TNameIndex::move(std::u16string_view name, uint32_t from, uint32_t to)
{
    slots[slotOf(name, from)].position = to;
}

void TNameIndex::remove(std::u16string_view name, uint32_t position)
{
    // A search ends at a vacant slot, so the entries that have stepped over this one close up.
    uint32_t gap = slotOf(name, position);
    for (uint32_t at = next(gap); slots[at].position != vacant; at = next(at)) {
        if (((at - slots[at].hash) & mask) >= ((at - gap) & mask))
            slots[std::exchange(gap, at)] = slots[at];
    }
    slots[gap] = {};
}

bool TNameIndex::resize(uint32_t entries)
{
    const uint32_t size = std::bit_ceil(2 * entries);
    std::unique_ptr<tSlot[]> other(new (std::nothrow) tSlot[size]);
    if (!other)
        return false;

    const std::span old(slots.get(), slots ? mask + 1 : 0);
    std::swap(slots, other);
    mask = size - 1;
    for (const tSlot& entry : old) {
        if (entry.position != vacant)
            insert(entry);
    }
    return true;
}

void TNameIndex::insert(tSlot entry)
{
    uint32_t at = entry.hash & mask;
    while (slots[at].position != vacant)
        at = next(at);
    slots[at] = entry;
}

uint32_t TNameIndex::slotOf(std::u16string_view name, uint32_t position) const
{
    uint32_t at = hashOf(name) & mask;
    while (slots[at].position != position)
        at = next(at);
    return at;
}

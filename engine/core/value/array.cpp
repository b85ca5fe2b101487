// An array keeps its names in order at first, finding them by bisection and moving elements to make
// room. It adds up what that costs, and once a hash table would have been cheaper it builds one.
// From then on new names go to the end, until the next use by position sorts them in.

#include "engine/core/block_pool.h"
#include "engine/core/value/name_index.h"
#include "engine/core/value/value.h"

#include <algorithm>
#include <cstring>
#include <new>

struct TArrayData::tExtras {
    std::optional<TValue> defaultElement;
    TNameIndex index;
    // What the order has cost since the index was last built or discarded.
    uint64_t orderCost = 0;
    // In an unsorted array, how many of the first elements are in order among themselves.
    uint32_t sortedCount = 0;
};

namespace {

// Costs are counted in elements moved.
constexpr uint64_t comparisonCost = 32;
constexpr uint64_t hashingCost = 32;
constexpr uint32_t largestUnhashed = 8;

TArrayData::tExtras* ensureExtras(TArrayData& data)
{
    if (!data.extras)
        data.extras = new (std::nothrow) TArrayData::tExtras;
    return data.extras;
}

bool isHashed(const TArrayData* data)
{
    return data && data->extras && data->extras->index.isBuilt();
}

void discardIndex(TArrayData& data)
{
    if (isHashed(&data))
        data.extras->index.discard();
}

uint64_t blockSize(uint64_t capacity)
{
    return sizeof(TArrayData) + capacity * sizeof(tNamedValue);
}

// The old places are raw memory afterwards.
void relocate(tNamedValue* target, const tNamedValue* source, size_t count)
{
    std::memmove(static_cast<void*>(target), source, count * sizeof(tNamedValue));
}

constexpr auto isBefore = [](const tNamedValue& a, const tNamedValue& b) {
    return a.name.compare(b.name) < 0;
};

// In order, elements without a name come first, and no name comes twice.
bool areInOrder(const TString& before, const TString& after)
{
    return before.isEmpty() || (!after.isEmpty() && before.compare(after) < 0);
}

} // namespace

void TArray::destroy(TArrayData* data)
{
    std::destroy_n(data->elements(), data->count);
    delete data->extras;
    TBlockPool::free(data);
}

const TValue* TArray::defaultElement() const
{
    const bool typed = flags().has(ArrayFlag::typedElements) && data->extras;
    return typed && data->extras->defaultElement ? &*data->extras->defaultElement : nullptr;
}

TValue TArray::newElement() const
{
    const TValue* element = defaultElement();
    return element ? *element : TValue();
}

const TValue* TArray::find(const TString& name) const
{
    const tPlace place = locate(name);
    return place.found ? &data->elements()[place.position].value : nullptr;
}

const TValue* TArray::find(const TString& name, uint32_t& hint) const
{
    // Among names in order, one that is equal is the one that a search finds.
    if (data && hint < data->count && !data->disordered && !data->unsorted && !name.isEmpty()) {
        const tNamedValue& candidate = data->elements()[hint];
        if (candidate.name.equals(name))
            return &candidate.value;
    }
    const tPlace place = locate(name);
    if (!place.found)
        return nullptr;
    hint = place.position;
    return &data->elements()[place.position].value;
}

std::optional<uint32_t> TArray::findByName(const TString& name) const
{
    if (data && data->unsorted)
        sort();
    const tPlace place = locate(name);
    return place.found ? std::optional(place.position) : std::nullopt;
}

TValue* TArray::writableValue(const TString& name)
{
    if (isShared() && !(find(name) && makePrivate()))
        return nullptr;
    return const_cast<TValue*>(find(name));
}

TValue* TArray::writableValue(const TString& name, uint32_t& hint)
{
    if (isShared() && !(find(name, hint) && makePrivate()))
        return nullptr;
    return const_cast<TValue*>(find(name, hint));
}

bool TArray::setFlags(TFlags<ArrayFlag> newFlags)
{
    if (newFlags == flags())
        return true;
    if (!makePrivate())
        return false;
    data->flags = newFlags;
    return true;
}

bool TArray::setDefaultElement(TValue element)
{
    if (!makePrivate() || !ensureExtras(*data))
        return false;
    data->flags.set(ArrayFlag::typedElements);
    data->extras->defaultElement = std::move(element);
    return true;
}

bool TArray::setName(uint32_t index, TString name)
{
    if (index >= count() || !prepareByPosition(count()))
        return false;
    data->elements()[index].name = std::move(name);
    checkOrderAt(index, data->elements()[index].name);
    return true;
}

bool TArray::reserve(uint64_t capacity)
{
    return capacity == 0 || makeRoom(std::max<uint64_t>(capacity, count()));
}

bool TArray::append(TValue value, TString name)
{
    if (!prepareByPosition(uint64_t{count()} + 1))
        return false;
    checkOrderAt(data->count, name);
    new (data->elements() + data->count++) tNamedValue{std::move(value), std::move(name)};
    return true;
}

bool TArray::insertAt(uint32_t index, TValue value, TString name)
{
    if (index > count() || !prepareByPosition(uint64_t{count()} + 1))
        return false;
    checkOrderAt(index, name);
    tNamedValue* const place = data->elements() + index;
    relocate(place + 1, place, data->count++ - index);
    new (place) tNamedValue{std::move(value), std::move(name)};
    return true;
}

TValue* TArray::insertOrAssign(const TString& name, TValue value)
{
    // The name may be that of an element, and move with it.
    tNamedValue element{std::move(value), name};
    if (!makePrivate())
        return nullptr;

    const tPlace place = locate(element.name);
    if (place.found) {
        std::swap(data->elements()[place.position], element);
    } else if (isHashed(data)) {
        return addHashed(std::move(element));
    } else {
        if (!insertAt(place.position, std::move(element.value), std::move(element.name)))
            return nullptr;
        chargeForOrder(count() - place.position);
    }
    return &data->elements()[place.position].value;
}

bool TArray::removeByName(const TString& name)
{
    if (isShared() && !(find(name) && makePrivate()))
        return false;
    const tPlace place = locate(name);
    if (!place.found)
        return false;

    if (isHashed(data)) {
        removeHashed(place.position);
    } else {
        removeAt(place.position);
        chargeForOrder(count() - place.position);
    }
    return true;
}

// Releasing an object may run foreign code, so the array is whole again before that happens.
bool TArray::removeRange(uint32_t first, uint32_t end)
{
    if (first >= end || end > count())
        return first == end;
    if (!prepareByPosition(count()))
        return false;

    tNamedValue* const all = data->elements();
    const uint32_t oldCount = data->count;
    data->count -= end - first;
    if (end - first == 1) {
        const tNamedValue removed = std::move(all[first]);
        relocate(all + first, all + end, oldCount - end);
    } else {
        std::rotate(all + first, all + end, all + oldCount);
        const TArray keptInPlace = *this;
        std::destroy(all + data->count, all + oldCount);
    }
    return true;
}

TArray::tPlace TArray::locate(const TString& name) const
{
    if (count() > largestUnhashed && !isHashed(data))
        chargeForOrder(comparisonCost * std::bit_width(count()));
    if (!isHashed(data))
        return bisect(name);
    const auto position = data->extras->index.find(data->elements(), name);
    return {position.value_or(count()), position.has_value()};
}

// Which elements it looks at decides what scripts find among names that are out of order.
TArray::tPlace TArray::bisect(const TString& name) const
{
    uint32_t first = 0;
    uint32_t end = count();
    while (first < end) {
        const uint32_t middle = first + (end - first) / 2;
        const int order = name.compare(data->elements()[middle].name);
        if (order == 0)
            return {middle, true};
        if (order < 0)
            end = middle;
        else
            first = middle + 1;
    }
    return {first, false};
}

void TArray::chargeForOrder(uint64_t cost) const
{
    if (count() <= largestUnhashed || isHashed(data) || !ensureExtras(*data))
        return;
    TArrayData::tExtras& extras = *data->extras;
    extras.orderCost += cost;
    if (extras.orderCost < hashingCost * count())
        return;

    extras.orderCost = 0;
    // Only among distinct names in order does a hash table find just what bisection would.
    if (std::adjacent_find(begin(), end(), std::not_fn(isBefore)) == end())
        extras.index.build(elements());
}

TValue* TArray::addHashed(tNamedValue element)
{
    const uint32_t position = count();
    if (!makeRoom(uint64_t{position} + 1) || !data->extras->index.add(element.name, position))
        return nullptr;

    tNamedValue* const added = new (data->elements() + position) tNamedValue(std::move(element));
    ++data->count;
    if (!data->unsorted && position > 0 && !isBefore(added[-1], *added))
        markUnsortedFrom(position);
    return &added->value;
}

void TArray::removeHashed(uint32_t position)
{
    TNameIndex& index = data->extras->index;
    tNamedValue* const all = data->elements();
    const tNamedValue removed = std::move(all[position]);
    index.remove(removed.name, position);

    const uint32_t last = --data->count;
    if (position != last) {
        index.move(all[last].name, last, position);
        relocate(all + position, all + last, 1);
    }
    if (position != last || data->unsorted)
        markUnsortedFrom(position);
}

// Looks at the neighbours that the name will have at the position. setName() has put it there
// already; insertions have not.
void TArray::checkOrderAt(uint32_t position, const TString& name)
{
    const tNamedValue* const all = data->elements();
    const bool isPlaced = position < data->count && &all[position].name == &name;
    const uint32_t next = isPlaced ? position + 1 : position;
    if ((position > 0 && !areInOrder(all[position - 1].name, name)) ||
        (next < data->count && !areInOrder(name, all[next].name))) {
        data->disordered = true;
    }
}

void TArray::markUnsortedFrom(uint32_t position)
{
    uint32_t& sortedCount = data->extras->sortedCount;
    sortedCount = data->unsorted ? std::min(sortedCount, position) : position;
    data->unsorted = true;
}

void TArray::sort() const
{
    tNamedValue* const all = data->elements();
    tNamedValue* const rest = all + data->extras->sortedCount;
    std::sort(rest, all + data->count, isBefore);
    std::inplace_merge(all, rest, all + data->count, isBefore);
    data->unsorted = false;
    discardIndex(*data);
}

inline bool TArray::makeRoom(uint64_t capacity)
{
    return (data && data->refCount == 1 && capacity <= data->capacity) || moveToNewBlock(capacity);
}

bool TArray::makePrivate()
{
    return makeRoom(count());
}

inline bool TArray::prepareByPosition(uint64_t capacity)
{
    if (!makeRoom(capacity))
        return false;
    if (data->unsorted)
        sort();
    discardIndex(*data);
    return true;
}

bool TArray::moveToNewBlock(uint64_t capacity)
{
    if (capacity > TBlockPool::maxBlockSize)
        return false;
    const auto outgrown = static_cast<size_t>(capacity > count() ? blockSize(count()) : 0);
    const auto block = TBlockPool::allocGrown(blockSize(capacity), outgrown);
    if (!block.address)
        return false;

    const auto granted = static_cast<uint32_t>((block.size - blockSize(0)) / sizeof(tNamedValue));
    TArray moved;
    moved.data = new (block.address)
        TArrayData{0, granted, 1, flags(), false, data && data->disordered, nullptr};
    if (isShared()) {
        if (defaultElement() && !moved.setDefaultElement(*defaultElement()))
            return false;
        std::uninitialized_copy_n(begin(), count(), moved.data->elements());
        moved.data->count = count();
    } else if (data) {
        relocate(moved.data->elements(), data->elements(), count());
        moved.data->count = std::exchange(data->count, 0);
        moved.data->unsorted = data->unsorted;
        moved.data->extras = std::exchange(data->extras, nullptr);
    }
    std::swap(data, moved.data);
    return true;
}

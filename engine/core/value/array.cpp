// An array keeps its names in order at first, finding them by bisection and moving elements to make
// room. It adds up what that costs, and once a hash table would have been cheaper it builds one.
// From then on new names go to the end, until the next use by position sorts them in.

#include "engine/core/block_pool.h"
#include "engine/core/value/name_index.h"
#include "engine/core/value/value.h"

#include <algorithm>
#include <compare>
#include <cstring>
#include <iterator>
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

size_t elementSize(bool named)
{
    return sizeof(TValue) + (named ? sizeof(TString) : 0);
}

uint64_t blockSize(uint64_t capacity, bool named)
{
    return sizeof(TArrayData) + capacity * elementSize(named);
}

// As many as a block holds with their names, so that the limit does not depend on the names.
constexpr uint64_t largestCapacity =
    (TBlockPool::maxBlockSize - sizeof(TArrayData)) / (sizeof(TValue) + sizeof(TString));

// Values and strings may be moved bytewise. The old places are raw memory afterwards.
template <typename T>
void relocate(T* target, const T* source, size_t count)
{
    std::memmove(static_cast<void*>(target), source, count * sizeof(T));
}

// Either kind of element, or the name alone.
const TString& nameOf(const TString& name)
{
    return name;
}

template <typename Element>
const TString& nameOf(const Element& element)
{
    return element.name;
}

constexpr auto isBefore = [](const auto& a, const auto& b) {
    return nameOf(a).compare(nameOf(b)) < 0;
};

// The elements of a named block as one sequence, so that the library sorts values and names
// together. What it takes out of the sequence for a while is a tNamedValue.
struct tElementRef {
    TValue& value;
    TString& name;

    tElementRef& operator=(tNamedValue&& element)
    {
        value = std::move(element.value);
        name = std::move(element.name);
        return *this;
    }

    tElementRef& operator=(tElementRef&& other)
    {
        value = std::move(other.value);
        name = std::move(other.name);
        return *this;
    }

    operator tNamedValue() && { return {std::move(value), std::move(name)}; }

    friend void swap(tElementRef a, tElementRef b)
    {
        std::swap(a.value, b.value);
        std::swap(a.name, b.name);
    }
};

class TElementCursor {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = tNamedValue;
    using difference_type = std::ptrdiff_t;
    using reference = tElementRef;
    using pointer = void;

    TElementCursor() = default;
    TElementCursor(TArrayData& data, uint32_t position)
        : values(data.values() + position), names(data.names() + position)
    {}

    tElementRef operator*() const { return {*values, *names}; }
    tElementRef operator[](difference_type offset) const { return *(*this + offset); }

    TElementCursor& operator+=(difference_type offset)
    {
        values += offset;
        names += offset;
        return *this;
    }
    TElementCursor& operator-=(difference_type offset) { return *this += -offset; }
    TElementCursor& operator++() { return *this += 1; }
    TElementCursor& operator--() { return *this += -1; }
    TElementCursor operator++(int)
    {
        const TElementCursor before = *this;
        ++*this;
        return before;
    }
    TElementCursor operator--(int)
    {
        const TElementCursor before = *this;
        --*this;
        return before;
    }

    friend TElementCursor operator+(TElementCursor cursor, difference_type offset)
    {
        return cursor += offset;
    }
    // The sort asks only for the other order, but an iterator of random access offers both.
    [[maybe_unused]] friend TElementCursor operator+(difference_type offset, TElementCursor cursor)
    {
        return cursor += offset;
    }
    friend TElementCursor operator-(TElementCursor cursor, difference_type offset)
    {
        return cursor -= offset;
    }
    friend difference_type operator-(const TElementCursor& a, const TElementCursor& b)
    {
        return a.values - b.values;
    }
    friend bool operator==(const TElementCursor& a, const TElementCursor& b)
    {
        return a.values == b.values;
    }
    friend auto operator<=>(const TElementCursor& a, const TElementCursor& b)
    {
        return a.values <=> b.values;
    }

private:
    TValue* values = nullptr;
    TString* names = nullptr;
};

// In order, elements without a name come first, and no name comes twice.
bool areInOrder(const TString& before, const TString& after)
{
    return before.isEmpty() || (!after.isEmpty() && before.compare(after) < 0);
}

} // namespace

constinit const TString TArray::noName;

void TArray::destroy(TArrayData* data)
{
    std::destroy_n(data->values(), data->count);
    if (data->named)
        std::destroy_n(data->names(), data->count);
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
    return place.found ? &data->values()[place.position] : nullptr;
}

const TValue* TArray::find(const TString& name, uint32_t& hint) const
{
    if (isAt(name, hint))
        return &data->values()[hint];
    const tPlace place = locate(name);
    if (!place.found)
        return nullptr;
    hint = place.position;
    return &data->values()[place.position];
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
    if (index >= count() || !prepareByPosition(count(), !name.isEmpty()))
        return false;
    if (!data->named)
        return true;
    TString& placed = data->names()[index];
    placed = std::move(name);
    checkOrderAt(index, placed);
    return true;
}

bool TArray::reserve(uint64_t capacity)
{
    return capacity == 0 || makeRoom(std::max<uint64_t>(capacity, count()));
}

bool TArray::append(TValue value, TString name)
{
    if (!prepareByPosition(uint64_t{count()} + 1, !name.isEmpty()))
        return false;
    const uint32_t position = data->count;
    if (data->named) {
        checkOrderAt(position, name);
        new (data->names() + position) TString(std::move(name));
    }
    new (data->values() + position) TValue(std::move(value));
    ++data->count;
    return true;
}

bool TArray::insertAt(uint32_t index, TValue value, TString name)
{
    if (index > count() || !prepareByPosition(uint64_t{count()} + 1, !name.isEmpty()))
        return false;
    if (data->named)
        checkOrderAt(index, name);
    const uint32_t behind = data->count++ - index;
    if (data->named) {
        TString* const place = data->names() + index;
        relocate(place + 1, place, behind);
        new (place) TString(std::move(name));
    }
    TValue* const place = data->values() + index;
    relocate(place + 1, place, behind);
    new (place) TValue(std::move(value));
    return true;
}

TValue* TArray::insertOrAssign(const TString& given, TValue value)
{
    // The name may be that of an element, and move with it.
    TString name = given;
    if (!makePrivate())
        return nullptr;

    const tPlace place = locate(name);
    if (!place.found)
        return insertNamed(place.position, std::move(value), std::move(name));
    // The element takes the spelling that it is given.
    if (data->named)
        std::swap(data->names()[place.position], name);
    std::swap(data->values()[place.position], value);
    return &data->values()[place.position];
}

TValue* TArray::writableOrAdded(const TString& name, uint32_t& hint)
{
    if (!makePrivate())
        return nullptr;
    const tPlace place = locate(name);
    hint = place.position;
    if (place.found)
        return &data->values()[place.position];
    // Nothing has moved yet, not even a name of an element that the name may be.
    return insertNamed(place.position, newElement(), name);
}

TValue* TArray::insertNamed(uint32_t position, TValue value, TString name)
{
    if (isHashed(data))
        return addHashed(std::move(value), std::move(name));
    if (!insertAt(position, std::move(value), std::move(name)))
        return nullptr;
    chargeForOrder(count() - position);
    return &data->values()[position];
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

    TValue* const values = data->values();
    TString* const names = data->named ? data->names() : nullptr;
    const uint32_t oldCount = data->count;
    data->count -= end - first;
    // The next elements of an emptied array start without names.
    data->named = names && data->count > 0;
    if (end - first == 1) {
        const TValue removed = std::move(values[first]);
        const TString removedName = names ? std::move(names[first]) : TString();
        relocate(values + first, values + end, oldCount - end);
        if (names)
            relocate(names + first, names + end, oldCount - end);
    } else {
        std::rotate(values + first, values + end, values + oldCount);
        if (names)
            std::rotate(names + first, names + end, names + oldCount);
        const uint32_t removed = oldCount - (end - first);
        const TArray keptInPlace = *this;
        if (names)
            std::destroy(names + removed, names + oldCount);
        std::destroy(values + removed, values + oldCount);
    }
    return true;
}

TArray::tPlace TArray::locate(const TString& name) const
{
    if (count() > largestUnhashed && !isHashed(data))
        chargeForOrder(comparisonCost * std::bit_width(count()));
    if (!isHashed(data))
        return bisect(name);
    const auto position = data->extras->index.find(data->names(), name);
    return {position.value_or(count()), position.has_value()};
}

// Which elements it looks at decides what scripts find among names that are out of order.
TArray::tPlace TArray::bisect(const TString& name) const
{
    // Where every name is empty, the search steps to the end, or finds the empty name at once.
    if (!hasNames())
        return name.isEmpty() && count() > 0 ? tPlace{count() / 2, true} : tPlace{count(), false};
    const TString* const names = data->names();
    uint32_t first = 0;
    uint32_t end = count();
    while (first < end) {
        const uint32_t middle = first + (end - first) / 2;
        const int order = name.compare(names[middle]);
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
    // Only among distinct names in order does a hash table find just what bisection would. Names
    // that are all empty are the same name.
    if (!data->named)
        return;
    const std::span<const TString> names(data->names(), data->count);
    if (std::ranges::adjacent_find(names, std::not_fn(isBefore)) == names.end())
        extras.index.build(names);
}

// Only a named array is hashed.
TValue* TArray::addHashed(TValue value, TString name)
{
    const uint32_t position = count();
    if (!makeRoom(uint64_t{position} + 1) || !data->extras->index.add(name, position))
        return nullptr;

    TString* const addedName = new (data->names() + position) TString(std::move(name));
    TValue* const added = new (data->values() + position) TValue(std::move(value));
    ++data->count;
    if (!data->unsorted && position > 0 && !isBefore(addedName[-1], *addedName))
        markUnsortedFrom(position);
    return added;
}

void TArray::removeHashed(uint32_t position)
{
    TNameIndex& index = data->extras->index;
    TValue* const values = data->values();
    TString* const names = data->names();
    const TValue removed = std::move(values[position]);
    const TString removedName = std::move(names[position]);
    index.remove(removedName, position);

    const uint32_t last = --data->count;
    if (position != last) {
        index.move(names[last], last, position);
        relocate(values + position, values + last, 1);
        relocate(names + position, names + last, 1);
    }
    if (position != last || data->unsorted)
        markUnsortedFrom(position);
}

// Looks at the neighbours that the name will have at the position. setName() has put it there
// already; insertions have not.
void TArray::checkOrderAt(uint32_t position, const TString& name)
{
    const TString* const names = data->names();
    const bool isPlaced = position < data->count && &names[position] == &name;
    const uint32_t next = isPlaced ? position + 1 : position;
    if ((position > 0 && !areInOrder(names[position - 1], name)) ||
        (next < data->count && !areInOrder(name, names[next]))) {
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
    const TElementCursor all(*data, 0);
    const TElementCursor rest(*data, data->extras->sortedCount);
    const TElementCursor end(*data, data->count);
    std::sort(rest, end, isBefore);
    std::inplace_merge(all, rest, end, isBefore);
    data->unsorted = false;
    discardIndex(*data);
}

inline bool TArray::makeRoom(uint64_t capacity, bool withNames)
{
    const bool fits = data && data->refCount == 1 && capacity <= data->capacity;
    return (fits && (data->named || !withNames)) || moveToNewBlock(capacity, withNames);
}

bool TArray::makePrivate()
{
    return makeRoom(count());
}

inline bool TArray::prepareByPosition(uint64_t capacity, bool withNames)
{
    if (!makeRoom(capacity, withNames))
        return false;
    if (data->unsorted)
        sort();
    discardIndex(*data);
    return true;
}

// Growth doubles the room, up to the power of two that holds the elements.
bool TArray::moveToNewBlock(uint64_t capacity, bool withNames)
{
    if (capacity > largestCapacity)
        return false;
    if (capacity > count())
        capacity = std::clamp(std::bit_ceil(uint64_t{count()} + 1), capacity, largestCapacity);
    if (!data)
        return startBlock(capacity, withNames);
    if (data->refCount == 1)
        return resizeBlock(capacity, withNames);
    return copyToNewBlock(capacity, withNames);
}

// A copy takes names only where an element has one.
bool TArray::copyToNewBlock(uint64_t capacity, bool withNames)
{
    const std::span<const TValue> values = this->values();
    const std::span<const TString> names(hasNames() ? data->names() : nullptr,
                                         hasNames() ? values.size() : 0);
    const bool named = withNames || !std::ranges::all_of(names, &TString::isEmpty);
    const TBlockPool::tBlock block = TBlockPool::alloc(blockSize(capacity, named));
    if (!block.address)
        return false;

    const auto granted =
        static_cast<uint32_t>((block.size - sizeof(TArrayData)) / elementSize(named));
    TArray copy;
    copy.data = new (block.address)
        TArrayData{0, granted, 1, flags(), false, data && data->disordered, named, nullptr};
    if (defaultElement() && !copy.setDefaultElement(*defaultElement()))
        return false;
    std::ranges::uninitialized_copy(values, std::span(copy.data->values(), values.size()));
    if (named && !names.empty())
        std::ranges::uninitialized_copy(names, std::span(copy.data->names(), names.size()));
    else if (named)
        std::uninitialized_value_construct_n(copy.data->names(), values.size());
    copy.data->count = count();
    std::swap(data, copy.data);
    return true;
}

bool TArray::startBlock(uint64_t capacity, bool named)
{
    const TBlockPool::tBlock block = TBlockPool::alloc(blockSize(capacity, named));
    if (!block.address)
        return false;
    const auto granted =
        static_cast<uint32_t>((block.size - sizeof(TArrayData)) / elementSize(named));
    data = new (block.address) TArrayData{0, granted, 1, {}, false, false, named, nullptr};
    return true;
}

// Changes the size of a block that this array alone holds. Where the C library can, it grows the
// block where it lies, or moves its pages, so that the values are not copied.
bool TArray::resizeBlock(uint64_t capacity, bool withNames)
{
    const bool named = data->named || withNames;
    // What has to survive: the values, and the names where they stand now.
    const uint32_t oldCapacity = data->capacity;
    const uint32_t elements = data->count;
    const uint64_t used = data->named
                              ? blockSize(oldCapacity, false) + uint64_t{elements} * sizeof(TString)
                              : blockSize(elements, false);
    const TBlockPool::tBlock block = TBlockPool::resize(data, used, blockSize(capacity, named));
    if (!block.address)
        return false;

    data = static_cast<TArrayData*>(block.address);
    data->capacity = static_cast<uint32_t>((block.size - sizeof(TArrayData)) / elementSize(named));
    TString* const names = data->names();
    if (data->named)
        relocate(names, reinterpret_cast<TString*>(data->values() + oldCapacity), elements);
    else if (named)
        std::uninitialized_value_construct_n(names, elements);
    data->named = named;
    return true;
}

#pragma once

// Belongs to value.h, which is the header to include.

#include "engine/core/flags.h"
#include "engine/core/string.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

class TValue;
struct tNamedValue;

// What a declaration has fixed about an array.
enum class ArrayFlag : uint8_t {
    // New elements start as copies of the default element, and filling converts to its type.
    typedElements = 1,
    // Neither an index nor a name adds an element.
    fixedSize = 2,
    // Every element was given a name, so a list of targets takes them by name.
    fromList = 4,
};
void enableFlags(ArrayFlag);

// The block that the copies of an array share. The values stand directly behind it, room for
// `capacity` of them, and the names behind those, in as much room again, if any element has one.
struct alignas(8) TArrayData {
    struct tExtras;

    uint32_t count;
    uint32_t capacity;
    uint32_t refCount;
    TFlags<ArrayFlag> flags;
    // Whether changes by name have left the elements out of order.
    bool unsorted;
    // Whether changes by position may have done so: put a name out of order, or repeated one.
    bool disordered;
    // Whether the block holds names. Without them every element's name is empty.
    bool named;
    // What only few arrays have, such as the default element.
    tExtras* extras;

    TValue* values() { return reinterpret_cast<TValue*>(this + 1); }
    TString* names();
};

// An element as an array lends it out, valid until the array next changes.
struct tArrayElement {
    const TValue& value;
    // Empty for an element without a name.
    const TString& name;
};

// A shared, copy-on-write sequence of values that may have names: a list and a map in one. Adding
// by name keeps the names in order, so a name is sure to be found only where all were added so.
// A large map is hashed and sorts itself only when it is next used by position, which ends the life
// of pointers to elements that were found by name.
//
// An array is one pointer and may be moved bytewise; it and its copies belong to one thread at a
// time. Nothing throws: a change that finds no memory answers false or null and leaves the array as
// it was. Every change makes the elements private first, and ends the life of pointers to them.
class TArray {
public:
    constexpr TArray() = default;
    TArray(const TArray& other) noexcept : data(other.data)
    {
        if (data)
            ++data->refCount;
    }

    TArray(TArray&& other) noexcept : data(std::exchange(other.data, nullptr)) {}

    TArray& operator=(TArray other) noexcept
    {
        std::swap(data, other.data);
        return *this;
    }

    ~TArray()
    {
        if (data && --data->refCount == 0)
            destroy(data);
    }

    uint32_t count() const { return data ? data->count : 0; }
    bool isEmpty() const { return count() == 0; }
    bool isShared() const { return data && data->refCount > 1; }
    TFlags<ArrayFlag> flags() const { return data ? data->flags : TFlags<ArrayFlag>(); }
    // Whether any value may be added as it is: the elements have no type and their number is not
    // fixed.
    bool growsFreely() const
    {
        return !flags().hasAny(ArrayFlag::typedElements | ArrayFlag::fixedSize);
    }
    // Null unless the array has typed elements.
    const TValue* defaultElement() const;
    // What a new element starts as: the default element, or undef.
    TValue newElement() const;

    class tIterator;
    // The values alone, in the order of the elements.
    std::span<const TValue> values() const;
    // The value at the position where reading it takes no more than that, else null: where there
    // is no such position, or the elements have to be put in order first.
    const TValue* valueInPlace(uint32_t index) const;
    tIterator begin() const;
    tIterator end() const;
    tArrayElement operator[](uint32_t index) const;
    // Whether any element may have a name. Without one every name is empty.
    bool hasNames() const { return data && data->named; }

    // These two ignore the case of A to Z.
    const TValue* find(const TString& name) const;
    std::optional<uint32_t> findByName(const TString& name) const;
    // Like find(), but first tries the position that `hint` holds, where the name was found before.
    // That is as good as a search while the names are in order; else it searches, and learns.
    const TValue* find(const TString& name, uint32_t& hint) const;

    // The element to change, or null if there is no such element.
    TValue* writableValue(uint32_t index);
    TValue* writableValue(const TString& name);
    TValue* writableValue(const TString& name, uint32_t& hint);
    // The element of that name where the hint has it and changing it takes no more than that,
    // else null: where the name is elsewhere, or the elements are shared.
    TValue* writableInPlace(const TString& name, uint32_t hint);
    // The element at the position where changing it takes no more than that, else null: where
    // there is no such position, the elements are shared or have to be put in order first.
    TValue* writableInPlace(uint32_t index);

    bool setFlags(TFlags<ArrayFlag> flags);
    // Gives the array typed elements.
    bool setDefaultElement(TValue element);
    bool setName(uint32_t index, TString name);

    // The changes below store exactly what they are given, whatever the flags say.
    bool reserve(uint64_t capacity);
    // Takes amortised constant time.
    bool append(TValue value, TString name = {});
    // Appends without a name, and so takes the value, only where that is placing it: the array is
    // not shared, has room, keeps no names and has nothing else to keep up.
    bool appendInRoom(TValue& value);
    bool insertAt(uint32_t index, TValue value, TString name = {});
    // Replaces the element of that name, or adds one where the name belongs. Answers the element.
    TValue* insertOrAssign(const TString& name, TValue value);
    // The element of that name to change, or else a new element, added where the name belongs, of
    // the name as it is given. Null only if memory runs out. The hint is that of find().
    TValue* writableOrAdded(const TString& name, uint32_t& hint);
    bool removeAt(uint32_t index) { return removeRange(index, index + 1); }
    // False also if there is no such element. Much faster than findByName() and removeAt().
    bool removeByName(const TString& name);
    bool removeRange(uint32_t first, uint32_t end);
    bool clear() { return removeRange(0, count()); }

private:
    // The name of every element of an array without names.
    static const TString noName;

    static void destroy(TArrayData* data);

    // Where a name is stored, or where it would have to be inserted.
    struct tPlace {
        uint32_t position;
        bool found;
    };

    tPlace locate(const TString& name) const;
    // Whether the element at the position has the name, and a search would find that one.
    bool isAt(const TString& name, uint32_t position) const;
    // Adds a new element of a name that it has not, at the position that locate() has found.
    TValue* insertNamed(uint32_t position, TValue value, TString name);
    tPlace bisect(const TString& name) const;
    void chargeForOrder(uint64_t cost) const;
    TValue* addHashed(TValue value, TString name);
    void removeHashed(uint32_t position);
    void markUnsortedFrom(uint32_t position);
    // Notes whether a name that is put at the position keeps the names in order.
    void checkOrderAt(uint32_t position, const TString& name);
    void sort() const;

    // Makes the elements private, with room for `capacity` in all, and for names if asked.
    bool makeRoom(uint64_t capacity, bool withNames = false);
    bool makePrivate();
    // Likewise, for a change that moves elements or may break the order of the names.
    bool prepareByPosition(uint64_t capacity, bool withNames = false);
    bool moveToNewBlock(uint64_t capacity, bool withNames);
    bool resizeBlock(uint64_t capacity, bool withNames);
    bool copyToNewBlock(uint64_t capacity, bool withNames);
    // For an array that has no block yet.
    bool startBlock(uint64_t capacity, bool named);

    TArrayData* data = nullptr;
};

// Walks the elements forward, lending each out as a tArrayElement.
class TArray::tIterator {
public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = tArrayElement;
    using difference_type = std::ptrdiff_t;

    tIterator() = default;
    tIterator(const TValue* value, const TString* name) : value(value), name(name) {}

    tArrayElement operator*() const;
    tIterator& operator++();
    tIterator operator++(int)
    {
        const tIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const tIterator& other) const { return value == other.value; }

private:
    const TValue* value = nullptr;
    // Null while the array has no names.
    const TString* name = nullptr;
};

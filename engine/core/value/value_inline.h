/*
 * Settles the common cases of copying, storing, comparing and calculating on the spot and hands
 * the rest to functions out of line. A test of headers or types picks the case: uncounted content
 * is copied as two words, pairs of ints and floats are mostly calculated directly, and what
 * remains goes to calculate(), testEqual() or testLess(). The array accessors follow the same
 * pattern: those that work in place answer null or false when the storage does not allow it at
 * once, and the caller then has to take a slower way.
 */
#pragma once

// Belongs to value.h: the paths that a running script takes all the time. Inlining is forced
// where the compiler would give up on it in a file with hundreds of nodes.

#include <algorithm>
#include <memory>

inline TValue::TValue(TString text) : TValue(TValueType::string, 0, countedBit)
{
    std::construct_at(&string, std::move(text));
}

inline TValue::TValue(TBuffer bytes) : TValue(TValueType::buffer, 0, countedBit)
{
    std::construct_at(&buffer, std::move(bytes));
}

// Emptiness is read here, before the body moves the elements away.
inline TValue::TValue(TArray elements)
    : TValue(TValueType::array, 0, countedBit | (elements.isEmpty() ? undefinedBit : 0))
{
    std::construct_at(&array, std::move(elements));
}

inline TValue::TValue(TUnknown* held) : TValue(TUnknownPointerT<TUnknown>(held)) {}

template <typename T>
TValue::TValue(TUnknownPointerT<T> held) : TValue(TValueType::object, 0, countedBit)
{
    // The reference passes from the smart pointer to this value, whose destructor gives it back.
    object = held.detach();
}

[[gnu::always_inline]] inline TValue::TValue(const TValue& other) noexcept
    : bits(other.bits), header(other.header)
{
    if (header & countedBit)
        addRefPayload(type(), handle);
}

// The source is left as a plain undef, so its destructor has nothing to release. It loses its
// strictness as well.
[[gnu::always_inline]] inline TValue::TValue(TValue&& other) noexcept
    : bits(std::exchange(other.bits, 0)), header(std::exchange(other.header, 0))
{}

[[gnu::always_inline]] inline TValue& TValue::operator=(TValue&& other) noexcept
{
    // The source is emptied before the old content is touched, and the old content dies with
    // `taken` at the end. So an element may be moved over the array that holds it, and moving a
    // value onto itself keeps it.
    TValue taken(std::move(other));
    std::swap(bits, taken.bits);
    std::swap(header, taken.header);
    return *this;
}

[[gnu::always_inline]] inline TValue::~TValue()
{
    if (header & countedBit)
        releasePayload(type(), handle);
}

[[gnu::always_inline]] inline void TValue::assign(const TValue& source)
{
    // A number or other uncounted content over a plain variable is just its two words.
    if (!((header | source.header) & (strictBit | countedBit))) [[likely]] {
        bits = source.bits;
        header = source.header;
        return;
    }
    assignCopy(source);
}

[[gnu::always_inline]] inline void TValue::assign(TValue&& source)
{
    if (!((header | source.header) & (strictBit | countedBit))) [[likely]] {
        // The source can keep its words, since neither side has anything to release.
        bits = source.bits;
        header = source.header;
    } else if (!isStrict()) {
        // The move below copies strictness too, which would turn a plain variable into a typed
        // one.
        source.header &= ~strictBit;
        *this = std::move(source);
    } else if (type() == source.type() && isNumeric()) {
        // Numbers are not counted, so the old one can be overwritten without a release. The
        // undefined mark comes from the source, strictness from the target.
        bits = source.bits;
        header = source.header | strictBit;
    } else {
        assignStrict(std::move(source));
    }
}

[[gnu::always_inline]] inline bool TValue::equals(const TValue& other) const
{
    if (isInt() && other.isInt()) [[likely]]
        return bits == other.bits;
    // Both have a zero upper half, so int -1 equals uint 0xFFFFFFFF.
    if (areWords(*this, other))
        return bits == other.bits;
    // Not by bits: 0.0 equals -0.0, and a NaN does not equal itself. An int fits into a double
    // exactly.
    if (isFloatWithInt(*this, other))
        return toFloat() == other.toFloat();
    return testEqual(other);
}

[[gnu::always_inline]] inline bool TValue::compare(const TValue& other) const
{
    if (isInt() && other.isInt()) [[likely]]
        return asInt() < other.asInt();
    // One int is enough to compare both as signed: uint 0xFFFFFFFF is less than int 0, but not
    // less than uint 0.
    if (areWords(*this, other))
        return isInt() || other.isInt() ? asInt() < other.asInt() : asUInt() < other.asUInt();
    if (isFloatWithInt(*this, other))
        return toFloat() < other.toFloat();
    return testLess(other);
}

// Words are calculated as unsigned numbers, which wrap, and give an int unless both are uints.
template <Operator code, typename Operation>
[[gnu::always_inline]] inline TValue TValue::onWords(const TValue& left, const TValue& right)
{
    if (!areWords(left, right))
        return calculate(code, left, right);
    // The smaller type number wins, and int32 is 2 while uint32 is 3: uint 0xF0 | int 1 is int
    // 0xF1.
    return {std::min(left.type(), right.type()), Operation()(left.asUInt(), right.asUInt())};
}

// Two ints and two floats, the commonest pairs by far, are told apart by one comparison of types.
template <Operator code, typename Operation>
[[gnu::always_inline]] inline TValue TValue::onNumbers(const TValue& left, const TValue& right)
{
    if (left.type() == right.type()) [[likely]] {
        // Signed overflow is undefined in C++, so ints are calculated as unsigned: 2147483647 + 1
        // gives 0x80000000, which reads as -2147483648.
        if (left.isInt())
            return {TValueType::int32, Operation()(left.asUInt(), right.asUInt())};
        if (left.isFloat())
            return Operation()(left.asFloat(), right.asFloat());
    }
    if (isFloatWithInt(left, right))
        return Operation()(left.toFloat(), right.toFloat());
    // What arrives here is a pair with a uint or any other type; onWords() sorts out the words and
    // leaves the others to calculate().
    return onWords<code, Operation>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::plus(const TValue& left, const TValue& right)
{
    return onNumbers<Operator::plus, std::plus<>>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::minus(const TValue& left, const TValue& right)
{
    return onNumbers<Operator::minus, std::minus<>>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::mul(const TValue& left, const TValue& right)
{
    return onNumbers<Operator::mul, std::multiplies<>>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::div(const TValue& left, const TValue& right)
{
    // Two ints do not match here and are divided by calculate().
    if (isFloatWithInt(left, right))
        return left.toFloat() / right.toFloat();
    return calculate(Operator::div, left, right);
}

inline TValue TValue::pow(const TValue& left, const TValue& right)
{
    return calculate(Operator::pow, left, right);
}

[[gnu::always_inline]] inline TValue TValue::mod(const TValue& left, const TValue& right)
{
    // A positive divisor rules out zero and also -1, with which the lowest int would overflow. A
    // uint from 0x80000000 up reads as negative and goes to calculate(). The sign follows the left
    // side: -7 % 3 is -1.
    if (left.isInt() && areWords(left, right) && right.asInt() > 0)
        return left.asInt() % right.asInt();
    return calculate(Operator::mod, left, right);
}

[[gnu::always_inline]] inline TValue TValue::bitOr(const TValue& left, const TValue& right)
{
    return onWords<Operator::bitOr, std::bit_or<>>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::bitAnd(const TValue& left, const TValue& right)
{
    return onWords<Operator::bitAnd, std::bit_and<>>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::bitXor(const TValue& left, const TValue& right)
{
    return onWords<Operator::bitXor, std::bit_xor<>>(left, right);
}

[[gnu::always_inline]] inline TValue TValue::shiftLeft(const TValue& left, const TValue& right)
{
    // A shift by 32 or more is undefined in C++, so the count wraps: 1 << 33 shifts by 1 and gives
    // 2. The type is that of the left side alone.
    if (areWords(left, right))
        return {left.type(), left.asUInt() << right.asUInt() % 32};
    return calculate(Operator::shiftLeft, left, right);
}

[[gnu::always_inline]] inline TValue TValue::shiftRight(const TValue& left, const TValue& right)
{
    if (areWords(left, right)) {
        const uint32_t count = right.asUInt() % 32;
        // An int keeps its sign, a uint is filled with zeros: -8 >> 1 is -4, but 0xFFFFFFF8 >> 1
        // is 0x7FFFFFFC.
        return left.isInt() ? TValue(left.asInt() >> count) : TValue(left.asUInt() >> count);
    }
    return calculate(Operator::shiftRight, left, right);
}

inline TString* TArrayData::names()
{
    // The names lie behind the room for all values, not just those in use, so their place depends
    // on the capacity.
    return reinterpret_cast<TString*>(values() + capacity);
}

inline std::span<const TValue> TArray::values() const
{
    if (!data)
        return {};
    // Sorting is put off until the elements are read, so even this const access may reorder the
    // storage.
    if (data->unsorted) [[unlikely]]
        sort();
    return {data->values(), data->count};
}

[[gnu::always_inline]] inline const TValue* TArray::valueInPlace(uint32_t index) const
{
    // Null does not mean that the element is missing: an array that still has to be sorted gives
    // null as well.
    if (!data || index >= data->count || data->unsorted) [[unlikely]]
        return nullptr;
    return data->values() + index;
}

// Among names in order, one that is equal is the one that a search finds.
[[gnu::always_inline]] inline bool TArray::isAt(const TString& name, uint32_t position) const
{
    // The position is only a guess, so it is checked against the count and the name itself before
    // it is believed.
    return hasNames() && position < data->count && !data->disordered && !data->unsorted &&
           !name.isEmpty() && data->names()[position].equals(name);
}

[[gnu::always_inline]] inline TValue* TArray::writableInPlace(const TString& name, uint32_t hint)
{
    // With a single holder, a write through this pointer shows in no other array.
    return data && data->refCount == 1 && isAt(name, hint) ? data->values() + hint : nullptr;
}

[[gnu::always_inline]] inline TValue* TValue::elementToStore(const TString& name, uint32_t& hint)
{
    if (!isArray())
        return nullptr;
    if (TValue* found = array.writableInPlace(name, hint)) [[likely]]
        return found;
    return addElementToStore(name, hint);
}

inline TArray::tIterator TArray::begin() const
{
    // This comes before names() is read, because values() may sort first.
    const TValue* const first = values().data();
    return {first, hasNames() ? data->names() : nullptr};
}

inline TArray::tIterator TArray::end() const
{
    return {values().data() + count(), nullptr};
}

inline tArrayElement TArray::operator[](uint32_t index) const
{
    // The index must be below count(); nothing checks it here. Braces evaluate from left to right,
    // so any sorting is done before the name is looked up.
    return {values()[index], hasNames() ? data->names()[index] : noName};
}

inline tArrayElement TArray::tIterator::operator*() const
{
    return {*value, name ? *name : noName};
}

inline TArray::tIterator& TArray::tIterator::operator++()
{
    ++value;
    // Value and name advance in step; in an array without names the pointer stays null.
    if (name)
        ++name;
    return *this;
}

[[gnu::always_inline]] inline bool TArray::appendInRoom(TValue& value)
{
    // On false the value has not been moved from, so the caller can still add it another way.
    if (!data || data->refCount != 1 || data->count >= data->capacity || data->named ||
        data->unsorted || data->extras) [[unlikely]] {
        return false;
    }
    // The slot behind the last element holds no value yet, so one is constructed there; an
    // assignment would release whatever the memory contains.
    new (data->values() + data->count) TValue(std::move(value));
    ++data->count;
    return true;
}

[[gnu::always_inline]] inline TValue* TArray::writableInPlace(uint32_t index)
{
    if (!data || index >= data->count || data->refCount > 1 || data->unsorted) [[unlikely]]
        return nullptr;
    return data->values() + index;
}

inline TValue* TArray::writableValue(uint32_t index)
{
    // The range is tested first, so an index that does not exist never causes a private copy. Null
    // also means that such a copy could not be made.
    if (index >= count() || (isShared() && !makePrivate()))
        return nullptr;
    if (data->unsorted) [[unlikely]]
        sort();
    // Read from `data` only now, after the steps that may have changed the storage or its order.
    return &data->values()[index];
}

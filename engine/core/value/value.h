#pragma once

#include "engine/core/buffer.h"
#include "engine/core/date_time.h"
#include "engine/core/string.h"
#include "engine/core/unknown.h"
#include "engine/core/value/array.h"
#include "engine/core/value/operator.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

// The numbers are those of the serialised form.
enum class TValueType : uint8_t {
    undef = 0,
    boolean = 1,
    int32 = 2,
    uint32 = 3,
    int64 = 4,
    real = 5,
    string = 6,
    date = 7,
    object = 8,
    array = 10,
    buffer = 11,
};

// What every variable, argument, result and element of a script holds: sixteen bytes that may be
// moved bytewise. Strings, arrays and buffers are shared until one holder changes them; objects are
// shared for good. A value and its copies belong to one thread at a time.
//
// A *strict* value keeps its type, as a variable declared with one does. There are three ways to
// store, and they differ in just that:
//   operator=   makes an exact copy, strictness included;
//   assign()    is a script's assignment: a strict target converts what it is given;
//   setInt()... convert likewise, but as plain truncation where assign() forgives rounding errors.
//
// A value may have a type and yet be *marked undefined*, like an empty array or an int variable
// that was given undef. It converts and calculates like any other; only isDefined() tells.
//
// No operation fails or throws. What has no meaning gives undef, zero or the empty value. Any
// operation that is given an object may run script code, through the object's operators.
class TValue {
public:
    // What lies deeper in nested arrays counts as undef.
    static constexpr int maxNesting = 1000;

    constexpr TValue() : bits(0), header(0) {}
    // Only for a real bool: a pointer must not end up here.
    template <std::same_as<bool> Bool>
    constexpr TValue(Bool value) : TValue(TValueType::boolean, value)
    {}
    constexpr TValue(int32_t value) : TValue(TValueType::int32, static_cast<uint32_t>(value)) {}
    constexpr TValue(uint32_t value) : TValue(TValueType::uint32, value) {}
    constexpr TValue(int64_t value) : TValue(TValueType::int64, static_cast<uint64_t>(value)) {}
    constexpr TValue(double value) : TValue(TValueType::real, std::bit_cast<uint64_t>(value)) {}
    TValue(const char16_t* text) : TValue(TString(text)) {}
    TValue(TString text);
    TValue(const TDateTime& date);
    TValue(TBuffer bytes);
    // Marked undefined if the array is empty.
    TValue(TArray elements);
    // Null gives an object value that holds none.
    TValue(TUnknown* held);
    template <typename T>
    TValue(TUnknownPointerT<T> held);

    // The zero of the type: what a declaration starts from.
    static TValue ofType(TValueType type, bool strict = false);
    // A plain zero of the type that is marked undefined. It describes a member's type.
    static TValue sample(TValueType type);
    // A bound value takes only objects of the named class. Without a name it is the object's own.
    static TValue ofObject(TUnknown* held, bool strict, bool bound, std::u16string_view className);
    // Frees the names that ofObject() was given. For the end of the library only.
    static void forgetClassNames();

    TValue(const TValue& other) noexcept;
    TValue(TValue&& other) noexcept;
    // The old content is released last, so the source may lie inside it.
    TValue& operator=(const TValue& other) noexcept { return *this = TValue(other); }
    TValue& operator=(TValue&& other) noexcept;
    ~TValue();

    TValueType type() const { return static_cast<TValueType>(header); }
    bool isUndef() const { return type() == TValueType::undef; }
    bool isBool() const { return type() == TValueType::boolean; }
    bool isInt() const { return type() == TValueType::int32; }
    bool isUInt() const { return type() == TValueType::uint32; }
    // An int or a uint, in one test: their tags differ only in the lowest bit.
    bool isWord() const
    {
        return (static_cast<uint8_t>(header) | 1) == static_cast<uint8_t>(TValueType::uint32);
    }
    bool isFloat() const { return type() == TValueType::real; }
    bool isString() const { return type() == TValueType::string; }
    bool isObject() const { return type() == TValueType::object; }
    bool isArray() const { return type() == TValueType::array; }
    bool isBuffer() const { return type() == TValueType::buffer; }
    bool isNumeric() const { return !isUndef() && type() <= TValueType::real; }

    bool isStrict() const { return header & strictBit; }
    bool isBound() const { return header & boundBit; }
    bool isMarkedUndefined() const { return header & undefinedBit; }
    bool isDefined() const { return !isUndef() && !isMarkedUndefined(); }
    bool isEmpty() const;
    bool hasObject() const { return isObject() && object; }
    // Whether it holds a string, an object, an array or bytes, which a copy counts.
    bool isCounted() const { return header & countedBit; }
    // Whether it holds an object that others hold too.
    bool isShared() const { return hasObject() && object->refCount() > 1; }

    // Empty for all but objects.
    TString className() const;
    static std::u16string_view typeName(TValueType type);
    // The class name, if there is one.
    TString typeName() const;

    // The content of a value whose type the caller has tested.
    bool asBool() const { return bits != 0; }
    int32_t asInt() const { return static_cast<int32_t>(bits); }
    uint32_t asUInt() const { return static_cast<uint32_t>(bits); }
    int64_t asInt64() const { return static_cast<int64_t>(bits); }
    double asFloat() const { return std::bit_cast<double>(bits); }
    TDateTime asDate() const;
    TUnknown* asObject() const { return object; }
    const TString& asString() const { return string; }
    const TArray& asArray() const { return array; }
    const TBuffer& asBuffer() const { return buffer; }
    // For changes in place. Those to an array are followed by syncArrayDefined().
    TString& asString() { return string; }
    TArray& asArray() { return array; }
    TBuffer& asBuffer() { return buffer; }

    bool toBool() const { return isBool() ? asBool() : convertToBool(); }
    int32_t toInt() const { return isInt() ? asInt() : convertToInt(); }
    uint32_t toUInt() const { return isInt() || isUInt() ? asUInt() : convertToUInt(); }
    int64_t toInt64() const;
    double toFloat() const { return isFloat() ? asFloat() : isInt() ? asInt() : convertToFloat(); }
    TString toString() const;
    TDateTime toDate() const;
    TBuffer toBuffer() const;
    // Nothing for the types that have no array form.
    std::optional<TArray> toArray() const;
    // The object, also that of an array of one element. It is as safe to use as this value.
    TUnknown* toObject() const;
    // What the object gives for the type, by its cast operator or else its default member. Undef
    // for a value that holds no object.
    TValue castObject(TValueType type) const;
    // Replaces %1 to %9 in the format by the elements. An array may bring its own format as its
    // first element.
    TString toDisplayString(std::u16string_view format = {}) const;
    // The elements of an array, packed.
    TBuffer pack(bool networkOrder) const;

    // The source may lie inside this value.
    void assign(const TValue& source);
    void assign(TValue&& source);
    // Assigns where that is copying the two words of `source`, as for a number over a variable
    // without a type, and answers whether it did.
    bool assignWords(const TValue& source)
    {
        if ((header | source.header) & (strictBit | countedBit))
            return false;
        bits = source.bits;
        header = source.header;
        return true;
    }
    // The same, and also over a typed variable whose number has the type of the source already.
    bool assignWordsOfType(const TValue& source)
    {
        if (assignWords(source))
            return true;
        if ((header | source.header) & countedBit || !isStrict() || type() != source.type() ||
            !isNumeric())
            return false;
        bits = source.bits;
        header = source.header | strictBit;
        return true;
    }
    void setBool(bool value) { set(value); }
    void setInt(int32_t value) { set(value); }
    void setUInt(uint32_t value) { set(value); }
    void setInt64(int64_t value) { set(value); }
    void setFloat(double value) { set(value); }
    void setString(TString text) { set(std::move(text)); }
    void setDate(const TDateTime& date) { set(date); }
    void setBuffer(TBuffer bytes) { set(std::move(bytes)); }
    void setObject(TUnknown* held) { set(held); }

    // For an int: becomes the sum in the wrapping arithmetic of ints, exactly as assigning the sum
    // would make it. It keeps its strictness and loses the other flags.
    void addToInt(uint32_t amount)
    {
        bits = static_cast<uint32_t>(asUInt() + amount);
        header = static_cast<uint64_t>(TValueType::int32) | (header & strictBit);
    }
    void setStrict(bool strict) { setBit(strictBit, strict); }
    void markUndefined(bool undefined = true) { setBit(undefinedBit, undefined); }
    // A strict value stays strict, and keeps the type that it is given next.
    void clear();
    // Empties the content; the type stays. An array keeps its elements.
    void clearPayload();
    // A strict value converts there and back again.
    void convertTo(TValueType type);
    // Takes a clone in place of an object that others hold too, if it can be cloned.
    void detach();

    // A key is an index, a name, or an array of keys: a path into nested arrays. Objects take part
    // in reading, through their array operator or their array form.
    int32_t count() const { return isArray() ? static_cast<int32_t>(array.count()) : countOther(); }
    std::optional<TValue> element(const TValue& key) const;
    // An element that exists, made private to this value all along its path of arrays.
    struct tElement;
    tElement existingElement(const TValue& key);
    // Assigns to the element, adding it if the key is a new name or the index behind the last.
    // False if there is no such element and none can be added.
    bool storeElement(const TValue& key, TValue value);
    // The element of that name to assign to, added unless there is one. Null if this is no array,
    // or one that may not grow. The hint is that of TArray::find().
    TValue* elementToStore(const TString& name, uint32_t& hint);
    // Marks an array undefined exactly when it is empty.
    void syncArrayDefined();

    // Takes the source's elements as far as this array's flags allow, then pads to `size` unless
    // that is -1. A generator makes the padding, and ends the filling by answering false.
    using Generator = std::function<bool(TValue& element)>;
    bool fill(const TValue& source, int32_t size = -1, const Generator& generator = {});

    bool serialize(TBuffer& out) const;
    // Answers the number of bytes used, or -1.
    int32_t deserialize(const TBuffer& in, int32_t offset);

    bool isTrue() const { return isBool() || isInt() ? bits != 0 : testTruth(); }
    bool equals(const TValue& other) const;
    // Whether this value is less than the other.
    bool compare(const TValue& other) const;

    static TValue plus(const TValue& left, const TValue& right);
    static TValue minus(const TValue& left, const TValue& right);
    static TValue mul(const TValue& left, const TValue& right);
    static TValue div(const TValue& left, const TValue& right);
    static TValue pow(const TValue& left, const TValue& right);
    static TValue mod(const TValue& left, const TValue& right);
    static TValue bitOr(const TValue& left, const TValue& right);
    static TValue bitAnd(const TValue& left, const TValue& right);
    static TValue bitXor(const TValue& left, const TValue& right);
    static TValue shiftLeft(const TValue& left, const TValue& right);
    static TValue shiftRight(const TValue& left, const TValue& right);

    static TValue negate(const TValue& operand);
    static TValue bitNot(const TValue& operand);
    static TValue logicalNot(const TValue& operand);
    static TValue inc(const TValue& operand);
    static TValue dec(const TValue& operand);
    static TValue sqr(const TValue& operand);
    static TValue abs(const TValue& operand);
    static TValue sin(const TValue& operand);
    static TValue cos(const TValue& operand);
    static TValue tan(const TValue& operand);
    static TValue asin(const TValue& operand);
    static TValue acos(const TValue& operand);
    static TValue atan(const TValue& operand);
    static TValue swapByteOrder(const TValue& operand);

    // Becomes the plain sum. Text is appended in place.
    TValue& operator+=(const TValue& other);

private:
    // The header is one word, so that a value is written and copied as two. From its low end: the
    // type, these flags, a date's zone, and an object's declared class name as a number.
    static constexpr uint64_t typeMask = 0xFF;
    static constexpr uint64_t strictBit = 1 << 8;
    static constexpr uint64_t undefinedBit = 1 << 9;
    static constexpr uint64_t boundBit = 1 << 10;
    // Set for strings, objects, arrays and buffers.
    static constexpr uint64_t countedBit = 1 << 11;
    static constexpr int zoneShift = 16;
    static constexpr int classNameShift = 32;

    constexpr TValue(TValueType type, uint64_t bits, uint64_t flags = 0)
        : bits(bits), header(static_cast<uint64_t>(type) | flags)
    {}

    // They take the handle, not the value, so that a value can live in registers.
    static void addRefPayload(TValueType type, void* handle);
    static void releasePayload(TValueType type, void* handle);

    void setBit(uint64_t bit, bool on) { header = on ? header | bit : header & ~bit; }

    // A word is an int or a uint. Hexadecimal literals are uints, so the two mix all the time.
    static bool areWords(const TValue& a, const TValue& b)
    {
        return (a.isInt() || a.isUInt()) && (b.isInt() || b.isUInt());
    }

    // A float and an int, in either order, are calculated and compared as two floats.
    static bool isFloatWithInt(const TValue& a, const TValue& b)
    {
        return (a.isFloat() && (b.isInt() || b.isFloat())) || (b.isFloat() && a.isInt());
    }

    template <Operator code, typename Operation>
    static TValue onWords(const TValue& left, const TValue& right);
    template <Operator code, typename Operation>
    static TValue onNumbers(const TValue& left, const TValue& right);

    // The general forms of what is inline for the commonest types.
    bool convertToBool() const;
    int32_t convertToInt() const;
    uint32_t convertToUInt() const;
    double convertToFloat() const;
    int32_t countOther() const;
    TValue* addElementToStore(const TString& name, uint32_t& hint);
    bool testTruth() const;
    bool testEqual(const TValue& other) const;
    bool testLess(const TValue& other) const;
    void assignStrict(TValue source);
    void assignCopy(const TValue& source);
    void assignObject(TValue source);
    void set(TValue plain);
    void setStrictObject(TValue plain);
    // Takes the place of the content. The value stays as strict as it is.
    void replace(TValue content);
    static TValue calculate(Operator binary, const TValue& left, const TValue& right);

    // The bits that a narrower content leaves over are zero.
    union {
        uint64_t bits;
        void* handle;
        TUnknown* object;
        TString string;
        TArray array;
        TBuffer buffer;
    };
    uint64_t header;
};

// A value with its name, such as an element taken out of an array.
struct tNamedValue {
    TValue value;
    TString name;
};

struct TValue::tElement {
    // Null if there is no such element.
    TValue* value = nullptr;
    // The array that the element lies in. Holding it keeps the element where it is.
    TArray owner;
};

#include "engine/core/value/value_inline.h"

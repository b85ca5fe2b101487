#pragma once

#include "engine/object/model/class.h"

#include <algorithm>
#include <array>
#include <functional>

namespace Korvane {

// The value whose built-in member is changed or called.
//
// Converting an argument may run script code, which may put anything in the receiver's place. So a
// member converts its arguments first, and tests the receiver's type again if one was an object.
struct tReceiver {
    TValue& value;
    // Whether it is a variable or an element of one, and not a temporary or a constant.
    bool isVariable;
};

// A property that the evaluator may answer itself, where the value and the index are plain.
enum class ValuePropertyForm : uint8_t {
    general,
    // byte[i] of a buffer: the byte at a position below the size.
    byteOfBuffer,
    // The size of a buffer, the count of an array and the length of a string, without an index.
    sizeOfBuffer,
    countOfArray,
    lengthOfString,
};

struct tValuePropertyEntry {
    std::u16string_view name;
    // Undef stands for every type, here and in the result.
    TValueType type;
    TValueType result;
    bool indexed;
    tReading (*getter)(const TValue& value, const TValue& index);
    // Null for a property that is only read.
    Error (*setter)(tReceiver receiver, const TValue& value, const TValue& index);
    ValuePropertyForm form = ValuePropertyForm::general;
};

enum class ValueMethodKind : uint8_t {
    reads,
    changes,
    // These three use a member by a computed name, which the evaluator does itself.
    call,
    propertyGet,
    propertySet,
};

struct tValueMethodEntry {
    std::u16string_view name;
    TValueType type;
    std::u16string_view signature;
    TValueType result;
    ValueMethodKind kind;
    Error (*method)(tReceiver receiver, const TValue& arguments, TValue& result);
};

// The built-in members of one name: for each type the one that its values have, or null.
template <typename Entry>
struct tEntriesByType {
    const Entry* operator[](TValueType type) const { return entries[static_cast<size_t>(type)]; }
    // Whether the values of some type have the member.
    bool anyType() const { return std::ranges::any_of(entries, std::identity()); }

    std::array<const Entry*, static_cast<size_t>(TValueType::buffer) + 1> entries = {};
};

// The answers live as long as the library, also those for a name that no member has.
const tEntriesByType<tValuePropertyEntry>& findValueProperty(std::u16string_view name);
const tEntriesByType<tValueMethodEntry>& findValueMethod(std::u16string_view name);

// Lists the built-in members of a type. The class of undef is the base of all the others.
IClass& valueClass(TValueType type);

} // namespace Korvane

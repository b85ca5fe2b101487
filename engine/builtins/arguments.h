#pragma once

// How the built-in members take their arguments and finish their changes.

#include "engine/core/value/operands.h"
#include "engine/object/model/value_members.h"

namespace Korvane {

// As a count or a last position.
constexpr int32_t toTheEnd = -1;

// The first two arguments of a call. A sole argument that has elements looks like several.
struct tArgumentPair {
    explicit tArgumentPair(const TValue& arguments)
    {
        const int32_t count = arguments.count();
        first = count > 0 ? elementOf(arguments, 0) : arguments;
        if (count > 1)
            second = elementOf(arguments, 1);
    }

    int32_t secondAsInt(int32_t omitted) const { return second ? second->toInt() : omitted; }

    TValue first;
    std::optional<TValue> second;

private:
    static TValue elementOf(const TValue& arguments, uint32_t index)
    {
        if (arguments.isArray())
            return arguments.asArray()[index].value;
        return arguments.element(static_cast<int32_t>(index)).value_or(TValue());
    }
};

// The code that stands for a value where one character or a few bytes are stored.
inline uint32_t codeOf(const TValue& value)
{
    if (value.isString())
        return value.asString()[0];
    if (value.isBuffer())
        return value.asBuffer().isEmpty() ? 0 : value.asBuffer()[0];
    return value.toUInt();
}

// Whether `insert` takes the value for the code of one character or byte.
inline bool insertsAsCode(const TValue& value)
{
    return value.isUndef() || value.isNumeric();
}

// The getter of a property that has no use for an index.
template <auto get>
tReading withoutIndex(const TValue& value, const TValue& /*index*/)
{
    return TValue(std::invoke(get, value));
}

// The getter of a property whose index is a position. A negative one is far beyond the end.
template <TValue get(const TValue& value, uint32_t position)>
tReading atPosition(const TValue& value, const TValue& index)
{
    if (!mayRunScript(index)) [[likely]]
        return get(value, index.toUInt());
    const TValue held = value;
    return get(held, index.toUInt());
}

// Asked once the arguments are converted, which may have put another type in the receiver's place.
inline bool isVariableOf(TValueType type, tReceiver receiver)
{
    return receiver.isVariable && receiver.value.type() == type;
}

// Ends a change of a string or buffer in place, which fails only for want of room.
inline Error finishChange(tReceiver receiver, bool done)
{
    if (!done)
        return Error::wrongValue;
    receiver.value.markUndefined(false);
    return Error::ok;
}

} // namespace Korvane

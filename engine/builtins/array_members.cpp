#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"

namespace Korvane {
namespace {

using Type = TValueType;
using Kind = ValueMethodKind;

// Adds or removes elements. The change runs no script code and answers how it went.
template <typename Change>
Error resize(tReceiver receiver, Change change)
{
    if (!isVariableOf(Type::array, receiver))
        return Error::assignToVariable;
    TArray& array = receiver.value.asArray();
    if (array.flags().has(ArrayFlag::fixedSize))
        return Error::constantArraySize;
    const Error error = change(array);
    receiver.value.syncArrayDefined();
    return error;
}

Error failsUnless(bool foundRoom)
{
    return foundRoom ? Error::ok : Error::wrongValue;
}

// The value in the type of the array's elements. Converting it may run script code.
TValue asElementOf(const TArray& array, const TValue& value)
{
    if (!array.flags().has(ArrayFlag::typedElements))
        return value;
    TValue element = array.newElement();
    element.assign(value);
    return element;
}

TBuffer asImage(const TValue& value)
{
    return value.pack(false);
}

TValue key(const TValue& value, uint32_t position)
{
    const TArray& array = value.asArray();
    if (position >= array.count() || array[position].name.isEmpty())
        return {};
    return array[position].name;
}

// An empty array has neither this member nor the next.
tReading begin(const TValue& value, const TValue&)
{
    const TArray& array = value.asArray();
    return array.isEmpty() ? tReading() : array[0].value;
}

tReading back(const TValue& value, const TValue&)
{
    const TArray& array = value.asArray();
    return array.isEmpty() ? tReading() : array[array.count() - 1].value;
}

Error storeAt(tReceiver receiver, int32_t index, const TValue& value)
{
    if (!receiver.isVariable)
        return Error::assignToVariable;
    return receiver.value.storeElement(index, value) ? Error::ok : Error::indexOutOfArray;
}

Error setBegin(tReceiver receiver, const TValue& value, const TValue&)
{
    return storeAt(receiver, 0, value);
}

Error setBack(tReceiver receiver, const TValue& value, const TValue&)
{
    return storeAt(receiver, receiver.value.count() - 1, value);
}

Error setCount(tReceiver receiver, const TValue& value, const TValue&)
{
    const uint32_t count = value.toUInt();
    return resize(receiver, [count](TArray& array) {
        if (count <= array.count())
            return failsUnless(array.removeRange(count, array.count()));
        if (!array.reserve(count))
            return Error::wrongValue;
        const TValue element = array.newElement();
        for (uint32_t missing = count - array.count(); missing > 0; --missing)
            array.append(element);
        return Error::ok;
    });
}

Error clear(tReceiver receiver, const TValue&, TValue&)
{
    return resize(receiver, [](TArray& array) { return failsUnless(array.clear()); });
}

Error popBack(tReceiver receiver, const TValue&, TValue&)
{
    return resize(receiver, [](TArray& array) {
        return array.isEmpty() ? Error::indexOutOfArray
                               : failsUnless(array.removeAt(array.count() - 1));
    });
}

Error pushBack(tReceiver receiver, const TValue& arguments, TValue&)
{
    TValue element = asElementOf(receiver.value.asArray(), arguments);
    return resize(receiver,
                  [&](TArray& array) { return failsUnless(array.append(std::move(element))); });
}

Error insertByName(tReceiver receiver, const TValue& name, const TValue& value, TValue& result)
{
    if (receiver.value.asArray().flags().has(ArrayFlag::fixedSize))
        return Error::constantArraySize;
    result = receiver.value.storeElement(name, value);
    return Error::ok;
}

Error insert(tReceiver receiver, const TValue& arguments, TValue& result)
{
    const tArgumentPair given(arguments);
    if (!isVariableOf(Type::array, receiver))
        return Error::assignToVariable;
    if (!given.second)
        return Error::argumentsMismatch;
    if (given.first.isString())
        return insertByName(receiver, given.first, *given.second, result);

    TValue element = asElementOf(receiver.value.asArray(), *given.second);
    const auto position = static_cast<uint32_t>(given.first.toInt());
    return resize(receiver, [&](TArray& array) {
        result = array.insertAt(position, std::move(element));
        return Error::ok;
    });
}

Error remove(tReceiver receiver, const TValue& arguments, TValue& result)
{
    if (receiver.isVariable && arguments.isUndef())
        return Error::argumentsMismatch;
    const int32_t position = arguments.isString() ? 0 : arguments.toInt();
    return resize(receiver, [&](TArray& array) {
        if (arguments.isString())
            result = array.removeByName(arguments.asString());
        else
            result = position >= 0 && array.removeAt(static_cast<uint32_t>(position));
        return Error::ok;
    });
}

Error isInside(tReceiver receiver, const TValue& arguments, TValue& result)
{
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    result = receiver.value.element(arguments).has_value();
    return Error::ok;
}

constexpr tValuePropertyEntry properties[] = {
    {u"asImage", Type::array, Type::buffer, false, withoutIndex<asImage>, nullptr},
    {u"back", Type::array, Type::undef, false, back, setBack},
    {u"begin", Type::array, Type::undef, false, begin, setBegin},
    {u"count", Type::array, Type::int32, false, withoutIndex<&TValue::count>, setCount,
     ValuePropertyForm::countOfArray},
    {u"key", Type::array, Type::string, true, atPosition<key>, nullptr},
};

constexpr tValueMethodEntry methods[] = {
    {u"clear", Type::array, u"()", Type::undef, Kind::changes, clear},
    {u"insert", Type::array, u"( pos as undef, value as undef )", Type::undef, Kind::changes,
     insert},
    {u"isInside", Type::array, u"( pos as undef ) as bool", Type::boolean, Kind::reads, isInside},
    {u"popBack", Type::array, u"()", Type::undef, Kind::changes, popBack},
    {u"pushBack", Type::array, u"( value as undef )", Type::undef, Kind::changes, pushBack},
    {u"remove", Type::array, u"( pos as undef )", Type::undef, Kind::changes, remove},
};

} // namespace

constexpr tValueMemberTable arrayMembers = {properties, methods};

} // namespace Korvane

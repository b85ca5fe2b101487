#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"
#include "engine/core/byte_order.h"

namespace Korvane {
namespace {

using Type = TValueType;

uint32_t size(const TValue& value)
{
    return static_cast<uint32_t>(value.asBuffer().size());
}

Error setSize(tReceiver receiver, const TValue& value, const TValue&)
{
    const uint32_t wanted = value.toUInt();
    if (!isVariableOf(Type::buffer, receiver))
        return Error::assignToVariable;
    return finishChange(receiver, receiver.value.asBuffer().resize(wanted));
}

template <typename Field>
bool holds(const TBuffer& bytes, uint32_t offset)
{
    return uint64_t{offset} + sizeof(Field) <= bytes.size();
}

template <typename Field, std::endian order>
TValue field(const TValue& value, uint32_t offset)
{
    const TBuffer& bytes = value.asBuffer();
    if (!holds<Field>(bytes, offset))
        return {};
    return uint32_t{loadNumber<Field>(bytes.data() + offset, order)};
}

// What does not fit is dropped without an error.
template <typename Field, std::endian order>
Error setField(tReceiver receiver, const TValue& value, const TValue& index)
{
    const uint32_t offset = index.toUInt();
    const auto number = static_cast<Field>(codeOf(value));
    if (!isVariableOf(Type::buffer, receiver))
        return Error::assignToVariable;
    TBuffer& bytes = receiver.value.asBuffer();
    if (!holds<Field>(bytes, offset))
        return Error::ok;

    uint8_t* const data = bytes.writableData();
    if (data)
        storeNumber(data + offset, number, order);
    return finishChange(receiver, data != nullptr);
}

// Both methods also take a buffer that lies in no variable, to no effect.
Error insert(tReceiver receiver, const TValue& arguments, TValue&)
{
    const tArgumentPair given(arguments);
    if (!given.second)
        return Error::argumentsMismatch;
    const auto position = static_cast<uint32_t>(given.first.toInt());
    const bool isCode = insertsAsCode(*given.second);
    const TBuffer inserted = isCode ? TBuffer() : given.second->toBuffer();
    if (!receiver.value.isBuffer())
        return Error::assignToVariable;

    TBuffer& bytes = receiver.value.asBuffer();
    return finishChange(receiver,
                        isCode ? bytes.insert(position, static_cast<uint8_t>(given.second->toInt()))
                               : bytes.insert(position, inserted));
}

Error remove(tReceiver receiver, const TValue& arguments, TValue&)
{
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    const tArgumentPair given(arguments);
    const auto position = static_cast<uint32_t>(given.first.toInt());
    const int32_t count = given.secondAsInt(toTheEnd);
    if (!receiver.value.isBuffer())
        return Error::assignToVariable;
    return finishChange(receiver, receiver.value.asBuffer().erase(position, count));
}

template <typename Field, std::endian order = std::endian::little>
constexpr tValuePropertyEntry fieldProperty(std::u16string_view name)
{
    return {name,
            Type::buffer,
            Type::uint32,
            true,
            atPosition<field<Field, order>>,
            setField<Field, order>,
            sizeof(Field) == 1 ? ValuePropertyForm::byteOfBuffer : ValuePropertyForm::general};
}

constexpr tValuePropertyEntry properties[] = {
    fieldProperty<uint8_t>(u"byte"),
    fieldProperty<uint32_t>(u"dword"),
    fieldProperty<uint32_t, std::endian::big>(u"dwordNet"),
    {u"size", Type::buffer, Type::uint32, false, withoutIndex<size>, setSize,
     ValuePropertyForm::sizeOfBuffer},
    fieldProperty<uint16_t>(u"word"),
    fieldProperty<uint16_t, std::endian::big>(u"wordNet"),
};

constexpr tValueMethodEntry methods[] = {
    {u"insert", Type::buffer, u"( pos as int, value as buffer )", Type::undef,
     ValueMethodKind::changes, insert},
    {u"remove", Type::buffer, u"( pos as int, length as int=undef )", Type::undef,
     ValueMethodKind::changes, remove},
};

} // namespace

constexpr tValueMemberTable bufferMembers = {properties, methods};

} // namespace Korvane

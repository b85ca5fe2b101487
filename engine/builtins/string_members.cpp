#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"
#include "engine/core/encoding.h"
#include "engine/core/value/byte_form.h"

namespace Korvane {
namespace {

using Type = TValueType;
using Kind = ValueMethodKind;

std::u16string_view upToZero(std::u16string_view text)
{
    return text.substr(0, text.find(u'\0'));
}

TBuffer asMultibyte(const TValue& value)
{
    return TBuffer(asBytes(toMultibyte(upToZero(value.asString()))));
}

TBuffer asUnicode(const TValue& value)
{
    return TBuffer(asBytes(utf16Mark)) + asBytes(value.asString());
}

TBuffer asUtf8(const TValue& value)
{
    return TBuffer(asBytes(utf8Mark)) + asBytes(utf16ToUtf8(upToZero(value.asString())));
}

int32_t length(const TValue& value)
{
    return static_cast<int32_t>(value.asString().length());
}

// It only ever cuts.
Error setLength(tReceiver receiver, const TValue& value, const TValue&)
{
    const int32_t wanted = value.toInt();
    if (!isVariableOf(Type::string, receiver))
        return Error::assignToVariable;
    if (wanted < 0 || wanted >= length(receiver.value))
        return Error::ok;
    return finishChange(receiver, receiver.value.asString().setLength(wanted));
}

TValue character(const TValue& value, uint32_t position)
{
    const TString& text = value.asString();
    return position < text.length() ? TValue(uint32_t{text[position]}) : TValue();
}

Error setCharacter(tReceiver receiver, const TValue& value, const TValue& index)
{
    const uint32_t position = index.toUInt();
    const auto unit = static_cast<char16_t>(codeOf(value));
    if (!isVariableOf(Type::string, receiver))
        return Error::assignToVariable;
    TString& text = receiver.value.asString();
    if (position >= text.length())
        return Error::ok;

    char16_t* const units = text.writableText();
    if (units)
        units[position] = unit;
    return finishChange(receiver, units != nullptr);
}

// A method that only reads. It gets the text as it was before any argument was converted.
template <TValue read(const TString& text, const TValue& arguments)>
Error reading(tReceiver receiver, const TValue& arguments, TValue& result)
{
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    const TString text = receiver.value.asString();
    result = read(text, arguments);
    return Error::ok;
}

TValue compare(const TString& text, const TValue& other)
{
    return text.equals(other.toString());
}

TValue compareCase(const TString& text, const TValue& other)
{
    return text == other.toString();
}

TValue foundAt(int32_t position)
{
    return position < 0 ? TValue() : position;
}

TValue find(const TString& text, const TValue& arguments)
{
    const tArgumentPair given(arguments);
    const TString search = given.first.toString();
    return foundAt(text.find(search, given.secondAsInt(0)));
}

TValue findReverse(const TString& text, const TValue& arguments)
{
    const tArgumentPair given(arguments);
    const TString search = given.first.toString();
    return foundAt(text.reverseFind(search, given.secondAsInt(toTheEnd)));
}

TValue findCharSet(const TString& text, const TValue& arguments)
{
    const tArgumentPair given(arguments);
    const TString set = given.first.toString();
    const auto start = static_cast<uint32_t>(given.secondAsInt(0));
    const size_t position = text.view().find_first_of(set, start);
    return position < text.length() ? TValue(static_cast<int32_t>(position)) : TValue();
}

TValue mid(const TString& text, const TValue& arguments)
{
    const tArgumentPair given(arguments);
    const int32_t position = given.first.toInt();
    return text.mid(position, given.secondAsInt(toTheEnd));
}

// Of the empty pieces, only a last one is dropped.
TValue split(const TString& text, const TValue& arguments)
{
    const TString separators = arguments.toString();
    TArray pieces;
    if (separators.isEmpty()) {
        pieces.append(text);
        return pieces;
    }
    for (std::u16string_view rest = text; !rest.empty();) {
        const std::u16string_view piece = rest.substr(0, rest.find_first_of(separators));
        if (!pieces.append(TString(piece)))
            return TArray();
        rest.remove_prefix(std::min(piece.size() + 1, rest.size()));
    }
    return pieces;
}

// The methods that change a text also take one that lies in no variable, to no effect.
Error insert(tReceiver receiver, const TValue& arguments, TValue&)
{
    const tArgumentPair given(arguments);
    if (!given.second)
        return Error::argumentsMismatch;
    const int32_t position = given.first.toInt();
    const bool isCode = insertsAsCode(*given.second);
    const TString inserted = isCode ? TString() : given.second->toString();
    if (!receiver.value.isString())
        return Error::assignToVariable;

    TString& text = receiver.value.asString();
    return finishChange(receiver,
                        isCode ? text.insert(position, static_cast<char16_t>(given.second->toInt()))
                               : text.insert(position, inserted));
}

Error remove(tReceiver receiver, const TValue& arguments, TValue&)
{
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    const tArgumentPair given(arguments);
    const int32_t position = given.first.toInt();
    const int32_t count = given.secondAsInt(toTheEnd);
    if (!receiver.value.isString())
        return Error::assignToVariable;
    return finishChange(receiver, receiver.value.asString().remove(position, count));
}

Error sprint(tReceiver receiver, const TValue& arguments, TValue& result)
{
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    const TString text = arguments.toDisplayString();
    receiver.value.setString(text);
    result = text;
    return Error::ok;
}

constexpr tValuePropertyEntry properties[] = {
    {u"asMultibyte", Type::string, Type::buffer, false, withoutIndex<asMultibyte>, nullptr},
    {u"asUnicode", Type::string, Type::buffer, false, withoutIndex<asUnicode>, nullptr},
    {u"asUTF8", Type::string, Type::buffer, false, withoutIndex<asUtf8>, nullptr},
    {u"char", Type::string, Type::uint32, true, atPosition<character>, setCharacter},
    {u"length", Type::string, Type::int32, false, withoutIndex<length>, setLength,
     ValuePropertyForm::lengthOfString},
};

constexpr tValueMethodEntry methods[] = {
    {u"compare", Type::string, u"( value as string ) as bool", Type::boolean, Kind::reads,
     reading<compare>},
    {u"compareCase", Type::string, u"( value as string ) as bool", Type::boolean, Kind::reads,
     reading<compareCase>},
    {u"find", Type::string, u"( search as string, start as int=undef ) as int", Type::int32,
     Kind::reads, reading<find>},
    {u"findCharSet", Type::string, u"( charSet as string, start as int=undef ) as int", Type::int32,
     Kind::reads, reading<findCharSet>},
    {u"findReverse", Type::string, u"( search as string, start as int=undef ) as int", Type::int32,
     Kind::reads, reading<findReverse>},
    {u"insert", Type::string, u"( pos as int, value as string )", Type::undef, Kind::changes,
     insert},
    {u"mid", Type::string, u"( pos as int, length as int=undef ) as string", Type::string,
     Kind::reads, reading<mid>},
    {u"remove", Type::string, u"( pos as int, length as int=undef )", Type::undef, Kind::changes,
     remove},
    {u"split", Type::string, u"( charSet as string ) as array", Type::array, Kind::reads,
     reading<split>},
    {u"sprint", Type::string, u"( value as string, ... )", Type::undef, Kind::changes, sprint},
};

} // namespace

constexpr tValueMemberTable stringMembers = {properties, methods};

} // namespace Korvane

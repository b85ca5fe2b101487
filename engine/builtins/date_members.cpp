#include "engine/builtins/arguments.h"
#include "engine/builtins/member_tables.h"

namespace Korvane {
namespace {

using Type = TValueType;
using Kind = ValueMethodKind;
using Field = int32_t tDateFields::*;

// What is read from a part that the date does not have.
constexpr int32_t missing = -1;
// Gives the other two fields when one is set in a date that has no day.
constexpr tDateFields defaultDay = {.year = 2000, .month = 1, .day = 1};

template <Field field>
int32_t dayField(const TValue& value)
{
    const TDateTime date = value.asDate();
    return date.hasDate() ? date.toFields().*field : missing;
}

template <Field field>
int32_t timeField(const TValue& value)
{
    const TDateTime date = value.asDate();
    return date.hasTime() ? date.toFields().*field : missing;
}

template <Field field>
Error setDayField(tReceiver receiver, const TValue& value, const TValue&)
{
    const int32_t number = value.toInt();
    if (!isVariableOf(Type::date, receiver))
        return Error::assignToVariable;
    const TDateTime date = receiver.value.asDate();
    tDateFields fields = date.hasDate() ? date.toFields() : defaultDay;
    fields.*field = number;

    const uint32_t day = TDateTime::dayNumber(fields.day, fields.month, fields.year);
    if (day == TDateTime::noDate)
        return Error::wrongValue;
    receiver.value.setDate({day, date.time(), date.zone()});
    return Error::ok;
}

template <Field field>
Error setTimeField(tReceiver receiver, const TValue& value, const TValue&)
{
    const int32_t number = value.toInt();
    if (!isVariableOf(Type::date, receiver))
        return Error::assignToVariable;
    const TDateTime date = receiver.value.asDate();
    tDateFields fields = date.toFields();
    fields.*field = number;

    const uint32_t time =
        TDateTime::makeTime(fields.hour, fields.minute, fields.second, fields.millisecond);
    if (time == TDateTime::noTime)
        return Error::wrongValue;
    receiver.value.setDate({date.day(), time, date.zone()});
    return Error::ok;
}

int32_t daysInMonth(const TValue& value)
{
    const TDateTime date = value.asDate();
    const tDateFields fields = date.toFields();
    return date.hasDate() ? TDateTime::daysInMonth(fields.month, fields.year) : missing;
}

int32_t daysInYear(const TValue& value)
{
    constexpr int32_t commonYear = 365;
    const TDateTime date = value.asDate();
    return date.hasDate() ? commonYear + TDateTime::isLeapYear(date.toFields().year) : missing;
}

bool isUtcTime(const TValue& value)
{
    return value.asDate().isUtc();
}

TDateTime asUtcTime(const TValue& value)
{
    return value.asDate().toUtc();
}

TDateTime asLocalTime(const TValue& value)
{
    return value.asDate().toLocal();
}

TDateTime now(const TValue&)
{
    return TDateTime::now();
}

// By the calendar alone, whatever the times and zones are.
int32_t daysBetween(const TDateTime& from, const TDateTime& to)
{
    return from.hasDate() && to.hasDate() ? static_cast<int32_t>(to.day() - from.day()) : missing;
}

template <auto distance>
Error measure(tReceiver receiver, const TValue& arguments, TValue& result)
{
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    const TDateTime from = receiver.value.asDate();
    const TDateTime to = arguments.toDate();
    if (!from.isEmpty() && !to.isEmpty())
        result = std::invoke(distance, from, to);
    return Error::ok;
}

Error format(tReceiver receiver, const TValue& arguments, TValue& result)
{
    const TDateTime date = receiver.value.asDate();
    result = arguments.isUndef() ? date.toString() : date.format(arguments.toString());
    return Error::ok;
}

Error setFormat(tReceiver receiver, const TValue& arguments, TValue&)
{
    if (!receiver.isVariable)
        return Error::assignToVariable;
    if (arguments.isUndef())
        return Error::argumentsMismatch;
    const tArgumentPair given(arguments);
    const TString text = given.first.toString();
    const TString layout = given.second ? given.second->toString() : TString();
    receiver.value.setDate(layout.isEmpty() ? TDateTime::parse(text)
                                            : TDateTime::parse(text, layout));
    return Error::ok;
}

template <auto get>
constexpr tValuePropertyEntry readOnly(std::u16string_view name, Type result)
{
    return {name, Type::date, result, false, withoutIndex<get>, nullptr};
}

template <Field field>
constexpr tValuePropertyEntry ofDay(std::u16string_view name)
{
    return {
        name, Type::date, Type::int32, false, withoutIndex<dayField<field>>, setDayField<field>};
}

template <Field field>
constexpr tValuePropertyEntry ofTime(std::u16string_view name)
{
    constexpr auto getter = withoutIndex<timeField<field>>;
    return {name, Type::date, Type::int32, false, getter, setTimeField<field>};
}

constexpr tValuePropertyEntry properties[] = {
    readOnly<asLocalTime>(u"asLocalTime", Type::date),
    readOnly<asUtcTime>(u"asUtcTime", Type::date),
    ofDay<&tDateFields::day>(u"day"),
    readOnly<dayField<&tDateFields::weekday>>(u"dayOfWeek", Type::int32),
    readOnly<daysInMonth>(u"daysInMonth", Type::int32),
    readOnly<daysInYear>(u"daysInYear", Type::int32),
    ofTime<&tDateFields::hour>(u"hour"),
    readOnly<isUtcTime>(u"isUtcTime", Type::boolean),
    ofTime<&tDateFields::minute>(u"minute"),
    ofDay<&tDateFields::month>(u"month"),
    ofTime<&tDateFields::millisecond>(u"msecond"),
    readOnly<now>(u"now", Type::date),
    ofTime<&tDateFields::second>(u"second"),
    ofDay<&tDateFields::year>(u"year"),
};

constexpr tValueMethodEntry methods[] = {
    {u"daysTo", Type::date, u"( toDate as date ) as int", Type::int32, Kind::reads,
     measure<daysBetween>},
    {u"format", Type::date, u"( dateFormat as string ) as string", Type::string, Kind::reads,
     format},
    {u"secsTo", Type::date, u"( toDate as date ) as int", Type::int32, Kind::reads,
     measure<&TDateTime::secsTo>},
    {u"setformat", Type::date, u"( dateTime as string, dateFormat as string=undef )", Type::undef,
     Kind::changes, setFormat},
};

} // namespace

constexpr tValueMemberTable dateMembers = {properties, methods};

} // namespace Korvane

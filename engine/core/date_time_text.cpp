#include "engine/core/date_time.h"

#include "engine/core/encoding.h"
#include "engine/core/number_text.h"

#include <algorithm>
#include <array>

namespace {

using Text = std::u16string_view;

constexpr Text fieldLetters = u"YMDHhmsulx";
// Index 0 serves a value without a date.
constexpr std::array<Text, 13> monthNames = {u"",    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr std::array<Text, 8> weekdayNames = {u"",         u"Monday", u"Tuesday",  u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday", u"Sunday"};
constexpr size_t shortNameLength = 3;
constexpr size_t fullYearLength = 4;
constexpr int32_t shortYearBase = 2000;

template <typename Predicate>
Text takeWhile(Text& text, Predicate accepts)
{
    const Text taken(text.begin(), std::find_if_not(text.begin(), text.end(), accepts));
    text.remove_prefix(taken.size());
    return taken;
}

bool isBlank(char16_t unit)
{
    return unit == ' ' || unit == '\t';
}

bool isFieldLetter(char16_t unit)
{
    return fieldLetters.find(unit) != Text::npos;
}

// Takes the repetitions of its first character off a format.
Text takeRun(Text& format)
{
    return takeWhile(format, [first = format.front()](char16_t unit) { return unit == first; });
}

// The sign counts towards the width.
TString padded(int32_t number, size_t width)
{
    TString text = TString::fromInt(number);
    for (size_t length = text.length(); length < width; ++length)
        text.insert(number < 0 ? 1 : 0, u'0');
    return text;
}

TString formatRun(Text run, const tDateFields& fields, bool utc)
{
    const size_t width = std::min<size_t>(run.size(), 2);
    const bool named = run.size() >= shortNameLength;
    switch (run.front()) {
    case 'Y': {
        const TString year = TString::fromInt(fields.year);
        return run.size() < fullYearLength && year.length() > 2 ? year.mid(2) : year;
    }
    case 'M':
        return named ? TString(monthNames[fields.month]) : padded(fields.month, width);
    case 'D':
        if (!named)
            return padded(fields.day, width);
        return weekdayNames[fields.weekday].substr(
            0, run.size() == shortNameLength ? shortNameLength : Text::npos);
    case 'H':
        return padded(fields.hour, width);
    case 'h':
        // Midnight stays 0.
        return padded(fields.hour > 12 ? fields.hour - 12 : fields.hour, width);
    case 'm':
        return padded(fields.minute, width);
    case 's':
        return padded(fields.second, width);
    case 'u':
        return padded(fields.millisecond, std::min<size_t>(run.size(), 3));
    case 'l':
        return utc ? u"utc" : u"local";
    case 'x':
        return fields.hour >= 12 ? u"pm" : u"am";
    default:
        return run;
    }
}

int32_t monthByName(Text name)
{
    const auto found = std::find_if(monthNames.begin(), monthNames.end(),
                                    [name](Text month) { return equalsIgnoringCase(month, name); });
    return found == monthNames.end() ? 0 : static_cast<int32_t>(found - monthNames.begin());
}

// What a text has told so far.
struct tReading : tDateFields {
    // Whether any field of the date or the time has been read.
    bool hasField = false;
    bool hasTime = false;
    bool utc = false;

    // Takes the field that a run of the format asks for off the text.
    void readField(Text run, Text& text)
    {
        takeWhile(text, isBlank);
        const Text digits = takeWhile(text, isAsciiDigit);
        const Text word = digits.empty() ? takeWhile(text, isAsciiLetter) : Text();
        const int32_t number = parseInt(digits);

        switch (run.front()) {
        case 'Y': {
            const bool twoDigits = digits.size() == 2 || (number >= 10 && number < 100);
            year = run.size() < fullYearLength && twoDigits ? shortYearBase + number : number;
            hasField = true;
            break;
        }
        case 'M':
            month = number != 0 ? number : monthByName(word);
            hasField = true;
            break;
        case 'D':
            // A weekday's name leaves the day alone.
            day = number != 0 ? number : day;
            hasField = hasField || number != 0;
            break;
        case 'H':
        case 'h':
            readTime(hour, number);
            break;
        case 'm':
            readTime(minute, number);
            break;
        case 's':
            readTime(second, number);
            break;
        case 'u':
            readTime(millisecond, number);
            break;
        case 'l':
            utc = utc || equalsIgnoringCase(word, u"utc") || equalsIgnoringCase(word, u"gmt");
            break;
        case 'x':
            // Any field before it will do, not just the hour: "mm x" reads "30 pm" as 12:30.
            if (hasField && hour < 12 && equalsIgnoringCase(word, u"pm"))
                hour += 12;
            break;
        }
    }

    void readTime(int32_t& field, int32_t number)
    {
        field = number;
        hasTime = hasField = true;
    }

    TDateTime value() const
    {
        return {TDateTime::dayNumber(day, month, year),
                hasTime ? TDateTime::makeTime(hour, minute, second, millisecond)
                        : TDateTime::noTime,
                utc ? DateZone::utc : DateZone::local};
    }
};

} // namespace

TString TDateTime::toString() const
{
    TString text;
    if (hasDate())
        text = format(u"DD.MM.") + padded(fromDayNumber(dayPart).year, fullYearLength);
    if (hasTime())
        text.append(format(hasDate() ? u" HH:mm:ss" : u"HH:mm:ss"));
    if (isUtc() && !isEmpty())
        text.append(u" GMT");
    return text;
}

TString TDateTime::format(std::u16string_view format) const
{
    if (isEmpty())
        return {};

    const tDateFields fields = toFields();
    TString text;
    while (!format.empty()) {
        if (!text.append(formatRun(takeRun(format), fields, isUtc())))
            return {};
    }
    return text;
}

TDateTime TDateTime::parse(std::u16string_view text)
{
    // Scripts get no date from a text that has no narrow form.
    if (!isLatin1(text))
        return {};

    tReading reading;
    for (const Text zone : {u"utc", u"gmt", u"UTC", u"GMT"})
        reading.utc = reading.utc || text.find(zone) != Text::npos;

    for (int32_t* field : {&reading.day, &reading.month, &reading.year, &reading.hour,
                           &reading.minute, &reading.second}) {
        if (text.empty())
            break;
        const size_t end = text.find_first_of(u".: \t");
        *field = parseInt(text.substr(0, end));
        text = end == Text::npos ? Text() : text.substr(end + 1);
        reading.hasTime = reading.hasTime || field == &reading.hour;
    }
    return reading.value();
}

TDateTime TDateTime::parse(std::u16string_view text, std::u16string_view format)
{
    tReading reading;
    while (!format.empty()) {
        const Text run = takeRun(format);
        if (isFieldLetter(run.front()))
            reading.readField(run, text);
        else if (!isBlank(run.front()))
            text.remove_prefix(std::min(run.size(), text.size()));
    }
    return reading.value();
}

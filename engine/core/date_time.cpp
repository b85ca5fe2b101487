#include "engine/core/date_time.h"

#include "platform/local_time.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr int64_t millisecondsPerDay = TDateTime::millisecondsPerDay;
constexpr uint64_t ticksPerMillisecond = 10'000;
constexpr uint64_t ticksPerDay = ticksPerMillisecond * millisecondsPerDay;

// Day numbers are worked out in years that start in March, which puts the leap day last, and that
// are shifted far enough to be positive.
constexpr int64_t yearShift = 6'000'000;
constexpr int64_t dayBeforeYearZero = 1'721'119;
constexpr int64_t daysPer400Years = 146'097;
constexpr int64_t daysPer4Years = 1461;
constexpr int64_t daysPer5Months = 153;

constexpr int64_t countDays(int32_t day, int32_t month, int32_t year)
{
    const int64_t years = year + yearShift - (month < 3);
    const int64_t months = (month + 9) % 12;
    return daysPer400Years * (years / 100) / 4 + daysPer4Years * (years % 100) / 4 +
           (daysPer5Months * months + 2) / 5 + day + dayBeforeYearZero;
}

constexpr int64_t unixEpochDay = countDays(1, 1, 1970);
constexpr int64_t fileTimeEpochDay = countDays(1, 1, 1601);
// The days for which every C library knows the local zone.
constexpr int64_t firstZonedDay = countDays(2, 1, 1980);
constexpr int64_t lastZonedDay = countDays(30, 12, 2037);
constexpr int32_t tmBaseYear = 1900;

static_assert(countDays(14, 9, -5'998'248) == TDateTime::firstDay);
static_assert(countDays(31, 12, TDateTime::lastYear) <= UINT32_MAX);

// The value moved along its own clock. A missing part stays missing, and a day that leaves the
// calendar goes missing.
TDateTime shifted(const TDateTime& value, int64_t days, int64_t seconds, DateZone zone)
{
    const int64_t total = value.hasTime() ? value.time() + seconds * 1000 : 0;
    const int64_t time = (total % millisecondsPerDay + millisecondsPerDay) % millisecondsPerDay;
    const int64_t day = value.day() + days + (total - time) / millisecondsPerDay;
    const bool hasDate = value.hasDate() && std::in_range<uint32_t>(day);
    return {hasDate ? static_cast<uint32_t>(day) : TDateTime::noDate,
            value.hasTime() ? static_cast<uint32_t>(time) : TDateTime::noTime, zone};
}

// The same time of day on the nearest day for which the zone is known.
TDateTime nearestZoned(const TDateTime& value)
{
    const int64_t day = std::clamp<int64_t>(value.day(), firstZonedDay, lastZonedDay);
    return {static_cast<uint32_t>(day), value.time(), value.zone()};
}

TDateTime fromClockReading(const std::tm& reading, int32_t millisecond = 0)
{
    return {TDateTime::dayNumber(reading.tm_mday, reading.tm_mon + 1, reading.tm_year + tmBaseYear),
            TDateTime::makeTime(reading.tm_hour, reading.tm_min, reading.tm_sec, millisecond)};
}

std::tm toClockReading(const TDateTime& value)
{
    const tDateFields fields = value.toFields();
    std::tm reading{};
    reading.tm_year = fields.year - tmBaseYear;
    reading.tm_mon = fields.month - 1;
    reading.tm_mday = fields.day;
    reading.tm_hour = fields.hour;
    reading.tm_min = fields.minute;
    reading.tm_sec = fields.second;
    reading.tm_isdst = value.zone() == DateZone::daylightSaving ? 1
                       : value.zone() == DateZone::standard     ? 0
                                                                : -1;
    return reading;
}

// A value from whole days since an epoch and the milliseconds left over.
TDateTime sinceEpoch(int64_t epochDay, uint64_t days, uint64_t milliseconds, DateZone zone)
{
    return {days == 0 ? TDateTime::noDate : static_cast<uint32_t>(epochDay + days),
            static_cast<uint32_t>(milliseconds), zone};
}

} // namespace

bool TDateTime::isLeapYear(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t TDateTime::daysInMonth(int32_t month, int32_t year)
{
    constexpr int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return lengths[month - 1] + (month == 2 && isLeapYear(year));
}

bool TDateTime::isValidDate(int32_t day, int32_t month, int32_t year)
{
    return day >= 1 && day <= daysInMonth(month, year) && year <= lastYear &&
           countDays(day, month, year) >= firstDay;
}

uint32_t TDateTime::dayNumber(int32_t day, int32_t month, int32_t year)
{
    return isValidDate(day, month, year) ? static_cast<uint32_t>(countDays(day, month, year))
                                         : noDate;
}

tCalendarDate TDateTime::fromDayNumber(uint32_t dayNumber)
{
    if (dayNumber < firstDay)
        return {-1, -1, -1};

    // Counting in quarter days makes centuries and years come out even.
    const int64_t quarters = 4 * (dayNumber - dayBeforeYearZero) - 1;
    const int64_t inCentury = (quarters % daysPer400Years) | 3;
    const int64_t years = quarters / daysPer400Years * 100 + inCentury / daysPer4Years;
    const int64_t fifthsInYear = inCentury % daysPer4Years / 4 * 5 + 2;
    const int64_t month = (fifthsInYear / daysPer5Months + 2) % 12 + 1;
    return {static_cast<int32_t>(fifthsInYear % daysPer5Months / 5 + 1),
            static_cast<int32_t>(month), static_cast<int32_t>(years - yearShift + (month < 3))};
}

uint32_t TDateTime::makeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond)
{
    const auto below = [](int32_t value, int32_t limit) { return value >= 0 && value < limit; };
    if (!below(hour, 24) || !below(minute, 60) || !below(second, 60) || !below(millisecond, 1000))
        return noTime;
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

TDateTime TDateTime::now()
{
    using namespace std::chrono;
    const int64_t count = floor<milliseconds>(system_clock::now()).time_since_epoch().count();
    const auto reading = platform::toLocalTime(count / 1000);
    return reading ? fromClockReading(*reading, static_cast<int32_t>(count % 1000)) : TDateTime();
}

TDateTime TDateTime::fromUnixSeconds(uint32_t seconds)
{
    return sinceEpoch(unixEpochDay, seconds / secondsPerDay,
                      seconds == 0 ? noTime : seconds % secondsPerDay * 1000, DateZone::local);
}

TDateTime TDateTime::fromMilliseconds(uint64_t milliseconds)
{
    return sinceEpoch(0, milliseconds / millisecondsPerDay,
                      milliseconds == 0 ? noTime : milliseconds % millisecondsPerDay,
                      DateZone::local);
}

TDateTime TDateTime::fromFileTime(uint64_t fileTime)
{
    return sinceEpoch(fileTimeEpochDay, fileTime / ticksPerDay,
                      fileTime == 0 ? noTime : fileTime % ticksPerDay / ticksPerMillisecond,
                      DateZone::utc);
}

tDateFields TDateTime::toFields() const
{
    tDateFields fields;
    if (hasDate()) {
        const tCalendarDate date = fromDayNumber(dayPart);
        fields.year = date.year;
        fields.month = date.month;
        fields.day = date.day;
        fields.weekday = dayPart % 7 + 1;
    }
    if (hasTime()) {
        const int32_t seconds = timePart / 1000;
        fields.hour = seconds / 3600;
        fields.minute = seconds / 60 % 60;
        fields.second = seconds % 60;
        fields.millisecond = timePart % 1000;
    }
    return fields;
}

int64_t TDateTime::toUnixSeconds() const
{
    return toMilliseconds() / 1000 - (hasDate() ? unixEpochDay * secondsPerDay : 0);
}

int64_t TDateTime::toMilliseconds() const
{
    return int64_t{dayPart} * millisecondsPerDay + (hasTime() ? timePart : 0);
}

uint64_t TDateTime::toFileTime() const
{
    const TDateTime utc = toUtc();
    const int64_t epoch = utc.hasDate() ? fileTimeEpochDay * millisecondsPerDay : 0;
    return static_cast<uint64_t>(utc.toMilliseconds() - epoch) * ticksPerMillisecond;
}

TDateTime TDateTime::toUtc() const
{
    if (isUtc() || !hasTime())
        return {dayPart, timePart, DateZone::utc};

    TDateTime zoned = nearestZoned(*this);
    // What the value says about daylight saving does not hold for another day.
    if (zoned.dayPart != dayPart)
        zoned.zonePart = DateZone::local;
    const auto instant = platform::fromLocalTime(toClockReading(zoned));
    if (!instant)
        return {unixEpochDay, 0, DateZone::utc};
    return shifted(*this, 0, *instant - zoned.toUnixSeconds(), DateZone::utc);
}

TDateTime TDateTime::toLocal() const
{
    if (!isUtc())
        return *this;
    if (!hasTime())
        return {dayPart, timePart};

    const int64_t instant = nearestZoned(*this).toUnixSeconds();
    const auto reading = platform::toLocalTime(instant);
    if (!reading)
        return {unixEpochDay, 0};
    const DateZone zone = reading->tm_isdst > 0    ? DateZone::daylightSaving
                          : reading->tm_isdst == 0 ? DateZone::standard
                                                   : DateZone::local;
    return shifted(*this, 0, fromClockReading(*reading).toUnixSeconds() - instant, zone);
}

TDateTime TDateTime::addSeconds(int64_t seconds) const
{
    if (isEmpty())
        return {};
    const TDateTime utc =
        shifted(toUtc(), seconds / secondsPerDay, seconds % secondsPerDay, DateZone::utc);
    return isUtc() ? utc : utc.toLocal();
}

int32_t TDateTime::secsTo(const TDateTime& other) const
{
    if (isEmpty() || other.isEmpty())
        return -1;

    const TDateTime from = toUtc();
    const TDateTime to = other.toUtc();
    int64_t seconds = 0;
    if (from.hasDate() && to.hasDate())
        seconds += (int64_t{to.dayPart} - from.dayPart) * secondsPerDay;
    if (from.hasTime() && to.hasTime())
        seconds += (int64_t{to.timePart} - from.timePart) / 1000;
    return static_cast<int32_t>(seconds);
}

bool TDateTime::equals(const TDateTime& other) const
{
    if (zonePart == other.zonePart)
        return dayPart == other.dayPart && timePart == other.timePart;
    const bool undetermined = zonePart == DateZone::local || other.zonePart == DateZone::local;
    return undetermined && !isUtc() && !other.isUtc() && toUtc().equals(other.toUtc());
}

bool TDateTime::isBefore(const TDateTime& other) const
{
    if (zonePart != other.zonePart)
        return toUtc().isBefore(other.toUtc());
    return std::pair(dayPart, timePart) < std::pair(other.dayPart, other.timePart);
}

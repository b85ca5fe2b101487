#pragma once

#include "engine/core/string.h"

#include <cstdint>
#include <string_view>

// The values are those of the stored forms. Any other byte counts as local time.
enum class DateZone : uint8_t { standard = 0, daylightSaving = 1, utc = 2, local = 255 };

// A day of the Gregorian calendar, in which the year before 1 is 0.
struct tCalendarDate {
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;

    bool operator==(const tCalendarDate&) const = default;
};

// A date and time taken apart. The fields of a missing part are 0.
struct tDateFields {
    int32_t year = 0;
    int32_t month = 0;
    // Monday is 1, Sunday 7.
    int32_t weekday = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

// A day, a time of day and a zone, where the day, the time or both may be missing. It is a plain
// record of twelve bytes, and nothing about it fails: what is not valid comes out as missing.
class TDateTime {
public:
    static constexpr uint32_t secondsPerDay = 86'400;
    static constexpr uint32_t millisecondsPerDay = secondsPerDay * 1000;
    static constexpr uint32_t noDate = 0;
    static constexpr uint32_t noTime = millisecondsPerDay;
    // 14 September -5,998,248.
    static constexpr uint32_t firstDay = 2'361'222;
    static constexpr int32_t lastYear = 5'754'507;

    // Neither part, local.
    constexpr TDateTime() = default;

    // A day before firstDay counts as no date, a time of a whole day or more as no time.
    constexpr TDateTime(uint32_t day, uint32_t time, DateZone zone = DateZone::local)
        : dayPart(day < firstDay ? noDate : day), timePart(time < noTime ? time : noTime),
          zonePart(zone)
    {}

    static bool isLeapYear(int32_t year);
    // 0 for a month that does not exist.
    static int32_t daysInMonth(int32_t month, int32_t year);
    static bool isValidDate(int32_t day, int32_t month, int32_t year);
    // The Julian day number of the date six million years later; noDate if it is not valid.
    static uint32_t dayNumber(int32_t day, int32_t month, int32_t year);
    // All three are -1 for noDate.
    static tCalendarDate fromDayNumber(uint32_t dayNumber);
    // Milliseconds since midnight; noTime if a component is out of range.
    static uint32_t makeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond = 0);

    static TDateTime now();
    // Local time, without any zone conversion. A count within the first day has no date, and 0 has
    // neither part; the same holds for the next two.
    static TDateTime fromUnixSeconds(uint32_t seconds);
    // Local time, from milliseconds since day number 0.
    static TDateTime fromMilliseconds(uint64_t milliseconds);
    // UTC, from steps of 100 ns since 1 January 1601.
    static TDateTime fromFileTime(uint64_t fileTime);

    // Reads day, month, year, hour, minute and second, each ended by ".", ":", a space or a tab.
    static TDateTime parse(std::u16string_view text);
    // Reads the fields that the letters of format() name.
    static TDateTime parse(std::u16string_view text, std::u16string_view format);

    constexpr uint32_t day() const { return dayPart; }
    constexpr uint32_t time() const { return timePart; }
    constexpr DateZone zone() const { return zonePart; }
    constexpr bool hasDate() const { return dayPart != noDate; }
    constexpr bool hasTime() const { return timePart != noTime; }
    constexpr bool isEmpty() const { return !hasDate() && !hasTime(); }
    constexpr bool isUtc() const { return zonePart == DateZone::utc; }

    tDateFields toFields() const;
    // These two convert no zone. In all three a missing part counts as 0.
    int64_t toUnixSeconds() const;
    int64_t toMilliseconds() const;
    uint64_t toFileTime() const;

    // A value without a time only changes its zone. Days outside 1980 to 2037 take the offset that
    // holds at the nearer end of that range.
    [[nodiscard]] TDateTime toUtc() const;
    [[nodiscard]] TDateTime toLocal() const;

    // Counts elapsed time, so a local clock reading jumps where daylight saving starts or ends. A
    // missing part stays missing, and a date without a time moves by whole days only.
    [[nodiscard]] TDateTime addSeconds(int64_t seconds) const;
    // Counts the parts that both values have, and wraps at 32 bits. -1 if either value is empty.
    int32_t secsTo(const TDateTime& other) const;

    // A UTC value never equals a local one, although isBefore() orders them by their instant.
    bool equals(const TDateTime& other) const;
    bool isBefore(const TDateTime& other) const;

    // "24.12.2020 18:30:00 GMT", less what the value does not have.
    TString toString() const;
    // Replaces each run of one of the letters YMDHhmsulx by a field and copies everything else.
    TString format(std::u16string_view format) const;

private:
    uint32_t dayPart = noDate;
    uint32_t timePart = noTime;
    DateZone zonePart = DateZone::local;
};

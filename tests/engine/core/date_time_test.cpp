#include "engine/core/date_time.h"

#include "tests/engine/core/bytes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::string text(const TDateTime& date)
{
    return narrow(date.toString());
}

TEST(Calendar, AgreesWithTheStandardLibraryOnEveryDayOfFourCenturies)
{
    using namespace std::chrono;
    constexpr int64_t epoch = 2'193'895'588;
    for (sys_days day = 1800y / 1 / 1; day < 2201y / 1 / 1; ++day) {
        const year_month_day civil = day;
        const tCalendarDate date{static_cast<int32_t>(unsigned{civil.day()}),
                                 static_cast<int32_t>(unsigned{civil.month()}), int{civil.year()}};
        const auto number = static_cast<uint32_t>(epoch + day.time_since_epoch().count());
        ASSERT_EQ(TDateTime::dayNumber(date.day, date.month, date.year), number);
        ASSERT_EQ(TDateTime::fromDayNumber(number), date);
        ASSERT_EQ(TDateTime(number, 0).toFields().weekday, int(weekday(day).iso_encoding()));
    }
}

TEST(Calendar, HasLimits)
{
    const std::pair<tCalendarDate, bool> cases[] = {
        {{29, 2, 2000}, true},        {{29, 2, 1900}, false},      {{31, 4, 2020}, false},
        {{0, 1, 2020}, false},        {{1, 13, 2020}, false},      {{14, 9, -5'998'248}, true},
        {{13, 9, -5'998'248}, false}, {{31, 12, 5'754'507}, true}, {{1, 1, 5'754'508}, false},
        {{1, 1, INT32_MIN}, false},
    };
    for (const auto& [date, valid] : cases)
        EXPECT_EQ(TDateTime::isValidDate(date.day, date.month, date.year), valid) << date.year;
    EXPECT_EQ(text(TDateTime::fromMilliseconds(8'640'000'000)), "00:00:00");
    EXPECT_TRUE(TDateTime(100, 86'400'001).isEmpty());
}

TEST(DateTime, CountsWithinTheFirstDayHaveNoDate)
{
    EXPECT_EQ(text(TDateTime::fromUnixSeconds(0)), "");
    EXPECT_EQ(text(TDateTime::fromUnixSeconds(3600)), "01:00:00");
    EXPECT_EQ(text(TDateTime::fromUnixSeconds(86'400)), "02.01.1970 00:00:00");
    EXPECT_EQ(text(TDateTime::fromUnixSeconds(UINT32_MAX)), "07.02.2106 06:28:15");
    EXPECT_EQ(TDateTime::parse(u"7.2.2106 6:28:15").toUnixSeconds(), UINT32_MAX);

    constexpr uint64_t millennium = 125'911'584'000'000'000;
    EXPECT_EQ(text(TDateTime::fromFileTime(0)), "");
    EXPECT_EQ(text(TDateTime::fromFileTime(millennium)), "01.01.2000 00:00:00 GMT");
    EXPECT_EQ(TDateTime::parse(u"1.1.2000 0:0:0 UTC").toFileTime(), millennium);
    EXPECT_EQ(TDateTime::parse(u"1.1.1601 23:59:59 UTC").toFileTime(), 863'990'000'000u);
}

TEST(DateTime, AddsAndCountsSeconds)
{
    const struct {
        const char16_t* from;
        int32_t seconds;
        const char* to;
    } cases[] = {
        {u"1.3.2024 0:0:0 GMT", -1, "29.02.2024 23:59:59 GMT"},
        {u"31.12.2023 23:00:00", 90'000, "02.01.2024 00:00:00"},
        {u"1.1.2000 0:0:0 GMT", INT32_MIN, "13.12.1931 20:45:52 GMT"},
        {u"1.1.2000", -86'400, "31.12.1999"},
    };
    for (const auto& row : cases) {
        const TDateTime from = TDateTime::parse(row.from);
        EXPECT_EQ(text(from.addSeconds(row.seconds)), row.to);
        EXPECT_EQ(from.secsTo(from.addSeconds(row.seconds)), row.seconds);
    }
    EXPECT_EQ(text(TDateTime::fromUnixSeconds(1).addSeconds(-2)), "23:59:59");
    EXPECT_TRUE(TDateTime().addSeconds(5).isEmpty());
    EXPECT_EQ(TDateTime().secsTo(TDateTime::now()), -1);
}

TEST(DateTime, NowIsTheSystemClockInLocalTime)
{
    using namespace std::chrono;
    const auto clock = [] {
        return floor<seconds>(system_clock::now()).time_since_epoch().count();
    };
    const int64_t before = clock();
    const TDateTime now = TDateTime::now();
    EXPECT_FALSE(now.isUtc());
    EXPECT_GE(now.toUtc().toUnixSeconds(), before);
    EXPECT_LE(now.toUtc().toUnixSeconds(), clock());
}

TEST(DateText, Formats)
{
    const TDateTime date(TDateTime::dayNumber(1, 2, 2003), TDateTime::makeTime(15, 4, 9, 5));
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"DD.MM.YY hh:mm x", "01.02.03 03:04 pm"},
        {u"D/M/YYYY H:m:s l", "1/2/2003 15:4:9 local"},
        {u"DDD DDDD MMM MMMM", "Sat Saturday Feb Feb"},
        {u"u uu uuu -- sss", "5 05 005 -- 09"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(narrow(date.format(format)), expected);
    EXPECT_EQ(narrow(TDateTime(0, 0, DateZone::utc).format(u"[MMM|DDD] h x l")), "[|] 0 am utc");
    EXPECT_EQ(narrow(TDateTime().format(u"-")), "");
}

TEST(DateText, ParsesTheDefaultLayout)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"24.12.2023 18:30:00 UTC", "24.12.2023 18:30:00 GMT"},
        {u"5.3.24", "05.03.0024"},
        {u"5.3.2024  7", "05.03.2024 00:07:00"},
        {u"31.2.2024 7", "07:00:00"},
        {u"1.1.2024 24:00:00", "01.01.2024"},
        {u"10:30", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(text(TDateTime::parse(input)), expected);
}

TEST(DateText, ParsesByAFormat)
{
    const struct {
        const char16_t *input, *format;
        const char* expected;
    } cases[] = {
        {u"3 feb 2021", u"D MMM YYYY", "03.02.2021"},
        {u"05-06-15", u"YY-MM-DD", "15.06.2005"},
        {u"0021-06-15", u"YY-MM-DD", "15.06.2021"},
        {u"21-06-15", u"YYYY-MM-DD", "15.06.0021"},
        {u"03:00pm", u"hh:mmx", "15:00:00"},
        {u"12:05 PM gmt", u"hh:mm x l", "12:05:00 GMT"},
        {u"30 pm", u"mm x", "12:30:00"},
        {u"pm 30", u"x mm", "00:30:00"},
        {u"Mon, 1 Jan 2024", u"DDD, D MMM YYYY", "01.01.2024"},
        {u"7", u"HH:::::mm:::::ss", "07:00:00"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(text(TDateTime::parse(row.input, row.format)), row.expected);
}

} // namespace

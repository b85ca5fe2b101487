// Only on POSIX can a process choose its zone by name.

#include "engine/core/value/value.h"
#include "tests/engine/core/bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

void enterZone(const char* name)
{
    setenv("TZ", name, 1);
    tzset();
}

TEST(TimeZone, ConvertsBothWays)
{
    const struct {
        const char* zone;
        const char16_t* local;
        const char* utc;
        DateZone marker;
    } cases[] = {
        {"UTC", u"01.07.2024 12:00:00", "01.07.2024 12:00:00 GMT", DateZone::standard},
        {"Europe/Berlin", u"01.01.2024 00:30:00", "31.12.2023 23:30:00 GMT", DateZone::standard},
        {"Europe/Berlin", u"01.07.2024 12:00:00", "01.07.2024 10:00:00 GMT",
         DateZone::daylightSaving},
        // Outside 1980 to 2037 it is always the turn of the year.
        {"Europe/Berlin", u"01.07.2050 12:00:00", "01.07.2050 11:00:00 GMT", DateZone::standard},
        {"Europe/Berlin", u"01.07.1900 00:00:00", "30.06.1900 23:00:00 GMT", DateZone::standard},
        {"Australia/Sydney", u"01.07.2050 12:00:00", "01.07.2050 01:00:00 GMT",
         DateZone::daylightSaving},
    };
    for (const auto& row : cases) {
        enterZone(row.zone);
        const TDateTime utc = TDateTime::parse(row.local).toUtc();
        EXPECT_EQ(narrow(utc.toString()), row.utc);
        EXPECT_EQ(narrow(utc.toLocal().toString()), narrow(row.local));
        EXPECT_EQ(utc.toLocal().zone(), row.marker) << row.utc;
    }
}

TEST(TimeZone, CountsElapsedTimeAcrossDaylightSaving)
{
    enterZone("Europe/Berlin");
    const TDateTime spring = TDateTime::parse(u"31.03.2024 01:30:00");
    EXPECT_EQ(narrow(spring.addSeconds(3600).toString()), "31.03.2024 03:30:00");

    const TDateTime first = TDateTime::parse(u"27.10.2024 00:30:00 UTC").toLocal();
    const TDateTime second = first.addSeconds(3600);
    EXPECT_EQ(narrow(first.toString()), narrow(second.toString()));
    EXPECT_EQ(first.secsTo(second), 3600);
    EXPECT_TRUE(first.isBefore(second));
    EXPECT_FALSE(first.equals(second));
}

TEST(TimeZone, UtcNeverEqualsLocalButIsOrderedAndConvertedAsLocal)
{
    enterZone("Europe/Berlin");
    const TDateTime local = TDateTime::parse(u"01.07.2024 12:00:00");
    const TDateTime utc = local.toUtc();
    EXPECT_FALSE(local.equals(utc));
    EXPECT_TRUE(local.equals(utc.toLocal()));
    EXPECT_FALSE(utc.isBefore(local));
    EXPECT_TRUE(local.isBefore(utc.addSeconds(1)));
    EXPECT_EQ(TValue(utc).toInt(), local.toUnixSeconds());
    EXPECT_EQ(TValue(utc).toInt64(), local.toMilliseconds());
}

} // namespace

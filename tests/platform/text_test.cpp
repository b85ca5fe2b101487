/*
 * Checks text conversion, environment variables and local time by taking values there and back.
 * The encoding tests compare fixed byte sequences in both directions, including malformed input,
 * and the others read back what they have set or converted. The locale is process-wide, so the
 * test that changes it puts it back.
 */
#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(Encoding, Utf8ReplacesWhatIsMalformed)
{
    EXPECT_EQ(platform::fromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"aé€\U0001F600");
    EXPECT_EQ(platform::toUtf8(u"aé€\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The literals are split because a hex escape would swallow the "b" as another digit.
    EXPECT_EQ(platform::fromUtf8("\xFF"
                                 "b\xC3"),
              u"\xFFFD"
              "b\xFFFD");
    // A surrogate without its partner has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(platform::toUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(platform::fromUtf8(std::string_view("a\0b", 3)), std::u16string_view(u"a\0b", 3));
}

TEST(Encoding, AnsiIsWindows1252WhateverTheLocale)
{
    // The host may have set any locale; the conversions must not care.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // `previous` is a copy, since this call may overwrite the string that setlocale returned.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(platform::fromAnsi("a\x80\xE9\x9F"), u"a€éŸ");
    // U+4E2D has no place in Windows-1252 and turns into a question mark.
    EXPECT_EQ(platform::toAnsi(u"a€éŸ\x4E2D"), "a\x80\xE9\x9F?");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(Environment, SetsReadsAndRemovesVariables)
{
    const std::u16string name = u"KORVANE_TEST_VARIABLE";
    EXPECT_TRUE(platform::setEnvironmentVariable(name, u"wert ä"));
    EXPECT_EQ(platform::environmentVariable(name), u"wert ä");
    // Setting an empty value removes the variable.
    EXPECT_TRUE(platform::setEnvironmentVariable(name, u""));
    EXPECT_EQ(platform::environmentVariable(name), std::nullopt);
    for (const std::u16string_view bad : {u"", u"A=B", u"\0"})
        EXPECT_FALSE(platform::setEnvironmentVariable(bad, u"x"));
    EXPECT_TRUE(platform::commandLineArguments());
}

TEST(LocalTime, ReadingsLeadBackToTheirInstants)
{
    // A winter and a summer day, and the first seconds of 1970 and 2038.
    for (const int64_t instant : {1'700'000'000LL, 1'690'000'000LL, 86'400LL, 2'147'483'648LL}) {
        const auto reading = platform::toLocalTime(instant);
        ASSERT_TRUE(reading) << instant;
        std::tm unsure = *reading;
        // A negative value leaves it to the conversion to find out whether daylight saving time
        // applies.
        unsure.tm_isdst = -1;
        EXPECT_EQ(platform::fromLocalTime(*reading), instant);
        EXPECT_EQ(platform::fromLocalTime(unsure), instant);
    }
}

} // namespace

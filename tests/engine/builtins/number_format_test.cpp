/*
 * Checks formatNumber in three ways. One sweeps a grid of flags, widths, precisions and
 * conversions and takes snprintf as the judge. A fixed table then holds results that must not vary
 * with the platform, and the remaining tests feed in formats that are malformed, random or at the
 * limit of length. Formats are written as narrow text and pass through formatted(), except in the
 * random test, which builds UTF-16 directly. A refused format shows as an empty result.
 */
#include "engine/builtins/number_format.h"
#include "engine/core/encoding.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace Korvane {
namespace {

// Going through c_str() ends the text at the first zero, so the comparisons see what a reader of a
// C string would see.
std::string formatted(const TValue& number, std::string_view format)
{
    return toMultibyte(formatNumber(number, fromMultibyte(format))).c_str();
}

// Number is also the type handed to snprintf as a variadic argument, so the conversions have to
// match its width: "d" or "hx" for int32_t, "lld" for int64_t. A mismatch would be undefined
// behaviour in the reference itself.
template <typename Number>
void expectAsInC(std::initializer_list<Number> numbers, std::initializer_list<std::string> allFlags,
                 std::initializer_list<std::string> conversions)
{
    for (const std::string& flags : allFlags) {
        for (const char* measures : {"", "1", "12", ".0", ".1", ".17", "12.3"}) {
            for (const std::string& conversion : conversions) {
                // Flags "-", measures "12.3" and conversion "d" make "%-12.3d".
                const std::string format = "%" + flags + measures + conversion;
                for (const Number number : numbers) {
                    // The longest text of the sweep is 1e22 under "%+.17f": a sign, 23 digits, the
                    // point and 17 decimals, 42 characters in all.
                    char expected[400];
                    std::snprintf(expected, sizeof expected, format.c_str(), number);
                    // A fatal assertion returns from this helper alone, so the first mismatch ends
                    // this sweep and the caller goes on to its next one.
                    ASSERT_EQ(formatted(number, format), expected) << format << " of " << number;
                }
            }
        }
    }
}

TEST(NumberFormat, AgreesWithTheCLibrary)
{
    // MinGW strays from the standard in signs for unsigned numbers, and in "%#.0o".
    const std::initializer_list<std::string> signless = {"", "-", "0", "#", "-0", "#0"};
    const std::initializer_list<std::string> flags = {"",  "-",  "+",  " ", "0",
                                                      "#", "+0", "-0", "+ "};
    // 70'000 does not fit in 16 bits: "%hd" has to give 70000 - 65536 = 4464. INT32_MIN is here
    // because its magnitude has no positive int32_t.
    const std::initializer_list<int32_t> ints = {0, 1, -1, 8, 70'000, INT32_MIN, INT32_MAX};
    const std::initializer_list<int64_t> longs = {0, -1, INT64_MIN, INT64_MAX};
    expectAsInC(ints, flags, {"d", "i", "hd"});
    expectAsInC(ints, signless, {"u", "x", "X", "hx"});
    expectAsInC(ints, {"", "-", "0"}, {"o"});
    expectAsInC(longs, flags, {"lld"});
    expectAsInC(longs, signless, {"llu", "llX"});
    expectAsInC({0.0, -0.0, 1.0, -2.75, 0.0001, 0.00001234, 123456.7, 1e6, 1e22}, flags,
                {"f", "e", "E", "g", "G"});
}

TEST(NumberFormat, IsTheSameOnEverySystem)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // An integer keeps its own width unless the format names one: 1 << 40 survives "%ld", while
    // UINT32_MAX under "%d" is read again as 32 signed bits, -1. For 384, which is 0x180, "%hhd"
    // keeps the low byte 0x80, hence -128. The row with an embedded zero passes its length so that
    // std::string keeps what follows; the "%s" there is not read, or the format would be refused.
    const std::tuple<TValue, std::string, std::string> cases[] = {
        {-1, "%lx", "ffffffff"},
        {-1, "%I32x", "ffffffff"},
        {-1, "%I64x", "ffffffffffffffff"},
        {UINT32_MAX, "%d", "-1"},
        {UINT32_MAX, "%I64d", "4294967295"},
        {int64_t{1} << 40, "%016X", "0000010000000000"},
        {int64_t{1} << 40, "%ld", "1099511627776"},
        {1, "%+ u", "1"},
        {0, "%#.0o", "0"},
        {8, "%#o", "010"},
        {8, "%#.4o", "0010"},
        {384, "%hhd", "-128"},
        {2.9999999999, "d", "3"},
        {-2.5, "%d", "-2"},
        {1e10, "%lld", "10000000000"},
        {7, ".1f", "7.0"},
        {3.14159, "%.2f units", "3.14 units"},
        {1.5, "%a", "0x1.8p+0"},
        {-1.0, "%#010.0A", "-0X001.P+0"},
        {-infinity, "%06f", "  -inf"},
        {-std::numeric_limits<double>::quiet_NaN(), "%G", "NAN"},
        {0.5, "%.99999999999g", "0.5"},
        {5, "%%%d%%", "%5%"},
        {5, "%% only", "% only"},
        {5, std::string("%d\0%s", 5), "5"},
    };
    for (const auto& [number, format, text] : cases)
        EXPECT_EQ(formatted(number, format), text) << format;
    // The largest double has 309 digits before the point; the point and three decimals make 313.
    EXPECT_EQ(formatted(std::numeric_limits<double>::max(), "%.3f").size(), 313u);
}

TEST(NumberFormat, RefusesAllButOneNumber)
{
    // 4294967297 is 2^32 + 1 and would pass for 1 if it were cut to 32 bits. A format that does
    // not start with a percent sign is read as if it did, so "n is %d" begins with the refused
    // "%n".
    for (const char* format :
         {"", "%", "%5", "%s", "%n", "%c", "%p", "%*d", "%.*f", "%1$d", "%d%d", "%d%", "%d %s",
          "%I645d", "n is %d", "%4294967297d", "%.4294967297f"})
        EXPECT_EQ(formatted(1, format), "") << format;
}

// Whatever a script writes. Under the sanitizers this is a search for reads beyond the text.
TEST(NumberFormat, ReadsNothingButItsFormatAndTheOneNumber)
{
    constexpr std::u16string_view pieces[] = {
        u"%", u"%%", u"-", u"+",  u" ",   u"#", u"0", u"9", u"4111", u"2147483648",
        u".", u"h",  u"l", u"ll", u"I64", u"I", u"d", u"u", u"x",    u"f",
        u"g", u"a",  u"s", u"n",  u"*",   u"$", u"c", u"p", u"\0",   u"text"};
    const std::string noise = support::noise(8 * 40'000);
    for (size_t at = 0; at < noise.size(); at += 8) {
        std::u16string format;
        // Eight bytes of noise are set aside for a format, and one divisible by five ends it
        // early, so the lengths run from no pieces to eight.
        for (size_t i = at; i < at + 8 && noise[i] % 5 != 0; ++i)
            format += pieces[static_cast<uint8_t>(noise[i]) % std::size(pieces)];
        // One number of each kind: 32-bit, 64-bit and floating point.
        for (const TValue& number : {TValue(-7), TValue(INT64_MIN), TValue(-0.5)})
            ASSERT_LE(formatNumber(number, format).length(), 4111u) << toMultibyte(format).c_str();
    }
}

TEST(NumberFormat, HasRoomForItsFormatAndAtLeast4111Units)
{
    // 4111 units just fit; the "!" on the next line would be the 4112th, and the whole result is
    // refused rather than cut.
    EXPECT_EQ(formatted(1, "%4111d").size(), 4111u);
    EXPECT_EQ(formatted(1, "%4111d!"), "");
    // A format of 5002 units brings room for its own length, so 5001 units of result pass.
    EXPECT_EQ(formatted(1, "%d" + std::string(5000, '.')).size(), 5001u);
    // The "%" that was left out counts, and nothing behind a zero does.
    EXPECT_EQ(formatted(1, "2078d" + std::string(2036, '.')).size(), 4114u);
    // Were the 5000 dots behind the zero counted, there would be room for 4112 units and the
    // result would not be empty.
    EXPECT_EQ(formatted(1, std::string("%4112d\0", 7) + std::string(5000, '.')), "");
}

} // namespace
} // namespace Korvane

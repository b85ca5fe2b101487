#include "engine/core/string.h"

#include "engine/core/number_text.h"
#include "tests/engine/core/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace std::string_view_literals;

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(String, CopiesDoNotSeeChanges)
{
    const TString original = u"abc";
    TString copies[] = {original, original, original, original, original};
    EXPECT_EQ(copies[0].c_str(), original.c_str());

    copies[0].append(u'd');
    copies[1].insert(1, u"-");
    copies[2].remove(1, 1);
    copies[3].writableText()[0] = u'x';
    copies[4].setLength(4);
    EXPECT_EQ(narrow(original), "abc");
    EXPECT_EQ(narrow(copies[0]), "abcd");
    EXPECT_EQ(narrow(copies[1]), "a-bc");
    EXPECT_EQ(narrow(copies[2]), "ac");
    EXPECT_EQ(narrow(copies[3]), "xbc");
    EXPECT_EQ(narrow(copies[4]), "abc\0"sv);
}

TEST(String, TakesPiecesOfItself)
{
    TString text = u"ab";
    std::u16string expected = u"ab";
    for (int round = 0; round < 6; ++round) {
        text.append(text);
        expected += expected;
        text.insert(1, text.view().substr(2));
        expected.insert(1, expected.substr(2));
        ASSERT_EQ(narrow(text.c_str()), narrow(expected));
    }
    text = text.view().substr(3);
    EXPECT_EQ(narrow(text), narrow(expected.substr(3)));
}

TEST(String, ClampsPositionsAndCounts)
{
    const struct {
        int32_t position, count;
        const char *mid, *removed, *inserted;
    } cases[] = {
        {2, 2, "cd", "abef", "ab-cdef"},         {0, -1, "abcdef", "", "-abcdef"},
        {4, 99, "ef", "abcd", "abcd-ef"},        {4, -7, "ef", "abcd", "abcd-ef"},
        {1, 0, "", "abcdef", "a-bcdef"},         {6, 1, "", "abcdef", "abcdef-"},
        {99, 1, "", "abcdef", "abcdef-"},        {-1, 2, "abcdef", "abcdef", "abcdef"},
        {1, INT32_MAX, "bcdef", "a", "a-bcdef"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.position << ", " << row.count);
        TString removed = u"abcdef";
        TString inserted = removed;
        EXPECT_EQ(narrow(removed.mid(row.position, row.count)), row.mid);
        removed.remove(row.position, row.count);
        inserted.insert(row.position, u'-');
        EXPECT_EQ(narrow(removed), row.removed);
        EXPECT_EQ(narrow(inserted), row.inserted);
    }
}

TEST(String, StaysAsItIsWhenAskedForTooMuch)
{
    TString text = u"abc";
    for (const uint64_t length : {1ull << 30, 0xFFFF'FFFFull, ~0ull}) {
        EXPECT_FALSE(text.setLength(length));
        EXPECT_FALSE(text.reserve(length));
    }
    EXPECT_EQ(narrow(text), "abc");
}

TEST(String, GrowsGeometrically)
{
    TString text;
    int moves = 0;
    for (int i = 0; i < 200'000; ++i) {
        const char16_t* before = text.c_str();
        text.append(u'x');
        moves += text.c_str() != before;
    }
    EXPECT_LT(moves, 50);
}

TEST(String, ComparesWithOnlyAToZFolded)
{
    EXPECT_TRUE(TString(u"ABC").equals(u"abc"));
    EXPECT_FALSE(TString(u"Ä").equals(u"ä"));
    EXPECT_FALSE(TString(u"[").equals(u"{"));
    EXPECT_LT(TString(u"_").compare(u"A"), 0);
    EXPECT_LT(TString(u"a").compare(u"B"), 0);
    EXPECT_LT(TString().compare(u"a"), 0);
    EXPECT_GT(TString(u"\xFFFF").compare(u"z"), 0);
    EXPECT_TRUE(TString(u"ABC").notEquals(u"abc"));
    EXPECT_TRUE(TString().notEquals(u""));

    TString emptyBlock;
    emptyBlock.reserve(10);
    EXPECT_TRUE(emptyBlock.equals(TString()));
    const std::u16string prefix(70'000, u'a');
    EXPECT_FALSE(TString(prefix + u'b').equals(prefix + u'c'));
}

TEST(String, Searches)
{
    const TString text = u"abab";
    EXPECT_EQ(text.find(u"ab", 1), 2);
    EXPECT_EQ(text.find(u"AB"), -1);
    EXPECT_EQ(text.find(u"a", 99), -1);
    EXPECT_EQ(text.reverseFind(u"ab", 2), 0);
    EXPECT_EQ(text.reverseFindChar(u'a', 2), 2);
    EXPECT_EQ(text.reverseFindChar(u'b', 0), -1);
    EXPECT_EQ(text.reverseFindChar(u'b', 99), 3);
    EXPECT_EQ(TString().reverseFindChar(u'a'), -1);
}

TEST(String, OutlivesItsHandleWhileShared)
{
    const char16_t* shared = TString(u"text").share();
    EXPECT_EQ(narrow(TString::retain(shared)), "text");
    EXPECT_EQ(narrow(TString::adopt(shared)), "text");
    EXPECT_EQ(TString().share(), nullptr);
}

TEST(NumberText, Writes)
{
    EXPECT_EQ(narrow(TString::fromInt64(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(narrow(TString::fromUInt(UINT32_MAX)), "4294967295");

    const std::pair<double, const char*> cases[] = {
        {1.5, "1.500000"},
        {-0.0, "-0.000000"},
        {0.9999996, "1.000000"},
        {infinity, "inf"},
        {-infinity, "-inf"},
        {-std::nan(""), "nan"},
        {0x1p100, "1267650600228229401496703205376.000000"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(narrow(TString::fromDouble(number)), text);
    EXPECT_EQ(TString::fromDouble(std::numeric_limits<double>::lowest()).length(), 317u);
}

TEST(NumberText, ReadsIntegersInDecimalAndSaturates)
{
    const struct {
        const char16_t* text;
        int32_t asInt;
        uint32_t asUInt;
        int64_t asInt64;
    } cases[] = {
        {u" \t+42abc", 42, 42, 42},
        {u"017", 17, 17, 17},
        {u"0x1F", 0, 0, 0},
        {u"3.9", 3, 3, 3},
        {u"- 1", 0, 0, 0},
        {u"-1", -1, UINT32_MAX, -1},
        {u"-2147483648", INT32_MIN, 0x8000'0000, INT32_MIN},
        {u"4294967296", INT32_MAX, UINT32_MAX, 4'294'967'296},
        {u"-99999999999999999999", INT32_MIN, UINT32_MAX, INT64_MIN},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(narrow(row.text));
        EXPECT_EQ(parseInt(row.text), row.asInt);
        EXPECT_EQ(parseUInt(row.text), row.asUInt);
        EXPECT_EQ(parseInt64(row.text), row.asInt64);
    }
}

TEST(NumberText, ReadsFloats)
{
    const std::pair<const char16_t*, double> cases[] = {
        {u"1e3", 1000},
        {u"1,5", 1},
        {u" -.5x", -0.5},
        {u"2e", 2},
        {u"1E-2", 0.01},
        {u"0x1.8p1", 3},
        {u"0x", 0},
        {u"+-1", 0},
        {u"1e999", infinity},
        {u"1e-999", 0},
        {u"-INFINITY", -infinity},
        {u"5€", 5},
        {u"4.9e-324", 0x1p-1074},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(parseDouble(text), number) << narrow(text);
    EXPECT_TRUE(std::isnan(parseDouble(u"NaN")));
}

TEST(Encoding, EncodesUnitByUnit)
{
    EXPECT_EQ(toHex(asBytes(utf16ToUtf8(u"Aé€\U0001F600").view())),
              "41 C3 A9 E2 82 AC ED A0 BD ED B8 80");

    std::u16string everyUnit;
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit)
        everyUnit += static_cast<char16_t>(unit);
    EXPECT_TRUE(utf8ToUtf16(utf16ToUtf8(everyUnit)).value() == everyUnit);
}

TEST(Encoding, DecodesUtf8)
{
    EXPECT_EQ(narrow(utf8ToUtf16("a\xF0\x9F\x98\x80\xC1\x81").value()), "a?A");
    for (const char* invalid : {"\xC3", "\x80", "\xC3z", "\xE2\x82", "\xF8\x80\x80\x80\x80"})
        EXPECT_FALSE(utf8ToUtf16(invalid)) << toHex(asBytes(invalid));
}

TEST(Encoding, NarrowTextIsLatin1)
{
    EXPECT_TRUE(fromMultibyte("\x80\xFF") == u"\x80\xFF");
    EXPECT_EQ(toMultibyte(u"a\xFF").view(), "a\xFF");
    EXPECT_EQ(toMultibyte(u"a€").view(), "");
}

} // namespace

#include "tests/engine/core/value/fixtures.h"

#include <thread>

namespace {

TValue as(Type type, TValue value)
{
    value.convertTo(type);
    return value;
}

TEST(Conversion, ToScalars)
{
    constexpr int32_t noInt = INT32_MIN;
    const struct {
        TValue value;
        bool asBool;
        int32_t asInt;
        uint32_t asUInt;
        int64_t asInt64;
        double asFloat;
        const char* asString;
    } cases[] = {
        {{}, false, 0, 0, 0, 0, ""},
        {true, true, 1, 1, 1, 1, "1"},
        {-5, true, -5, 0u - 5, -5, -5, "-5"},
        {UINT32_MAX, true, -1, UINT32_MAX, UINT32_MAX, UINT32_MAX, "4294967295"},
        {int64_t{1} << 32, true, 0, 0, int64_t{1} << 32, 0x1p32, "4294967296"},
        {0.99999995, true, 1, 1, 0, 0.99999995, "1.000000"},
        {-2.5, true, -2, 0u - 2, -2, -2.5, "-2.500000"},
        {-0.0, false, 0, 0, 0, 0, "-0.000000"},
        {5e9, true, noInt, 705'032'704, 5'000'000'000, 5e9, "5000000000.000000"},
        {0x1p63, true, noInt, 0, INT64_MIN, 0x1p63, "9223372036854775808.000000"},
        {u"true", false, 0, 0, 0, 0, "true"},
        {u"0.5", false, 0, 0, 0, 0.5, "0.5"},
        {u"4294967296", true, INT32_MAX, UINT32_MAX, int64_t{1} << 32, 0x1p32, "4294967296"},
        {TDateTime::fromUnixSeconds(3600), true, 3600, 3600, 3'600'000, 3600, "01:00:00"},
        {date(u"1.1.1970 0:0:0"), false, 0, 0, 189'552'578'803'200'000, 0, "01.01.1970 00:00:00"},
        {TDateTime(), false, 0, 0, 0, 0, ""},
        {fromHex("41 00 42"), true, 0, 0, 0, 0, "A"},
        {fromHex("00 00 01 00 00 00 00 00"), false, 256, 256, int64_t{1} << 40, 0x1p-1058, ""},
        {list(list(u"7")), true, 7, 7, 7, 7, "(7)"},
        {list(7, 8), false, 0, 0, 0, 0, "7,8"},
        {probe(2.5), true, 2, 2, 2, 2.5, "2.500000"},
        {probe(), false, 0, 0, 0, 0, ""},
        {TValue::ofObject(nullptr, true, true, u"Timer"), false, 0, 0, 0, 0, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(show(row.value));
        EXPECT_EQ(row.value.toBool(), row.asBool);
        EXPECT_EQ(row.value.isTrue(), row.asBool);
        EXPECT_EQ(row.value.toInt(), row.asInt);
        EXPECT_EQ(row.value.toUInt(), row.asUInt);
        EXPECT_EQ(row.value.toInt64(), row.asInt64);
        EXPECT_EQ(row.value.toFloat(), row.asFloat);
        EXPECT_EQ(narrow(row.value.toString()), row.asString);
    }

    const TValue nan = std::nan("");
    EXPECT_TRUE(nan.toBool());
    EXPECT_EQ(nan.toInt(), noInt);
    EXPECT_EQ(nan.toUInt(), 0u);
}

TEST(Conversion, Dates)
{
    const TValue christmas = date(u"24.12.2020 18:30:00");
    expectAll({
        {as(Type::date, 0), "date "},
        {as(Type::date, true), "date 00:00:01"},
        {as(Type::date, 86'399.99999999), "date 02.01.1970 00:00:00"},
        {as(Type::date, -1), "date 07.02.2106 06:28:15"},
        {as(Type::real, as(Type::date, -1)), "float -1.000000"},
        {as(Type::int32, christmas), "int 1608834600"},
        {as(Type::date, as(Type::int64, christmas)), "date 24.12.2020 18:30:00"},
        {as(Type::date, as(Type::string, christmas)), "date 24.12.2020 18:30:00"},
        {as(Type::date, as(Type::buffer, christmas)), "date 24.12.2020 18:30:00"},
        {as(Type::date, christmas.toBuffer().left(11)), "date "},
        {TValue::ofType(Type::date), "date 00:00:00"},
    });
}

TEST(Conversion, BetweenTextBytesAndArrays)
{
    expectAll({
        {as(Type::buffer, u"A"), "buffer FF FE 41 00"},
        {as(Type::buffer, u""), "buffer FF FE"},
        {as(Type::string, fromHex("FF FE AC 20 42")), "string €"},
        {as(Type::string, fromHex("EF BB BF C3 A9")), "string é"},
        {as(Type::string, fromHex("EF BB BF C3")), "string "},
        {as(Type::string, fromHex("EF BB BF")), "string ï»¿"},
        {as(Type::array, fromHex("7F 80")), "[int 127, int -128]"},
        {as(Type::array, u"a:1,b"), "[a: string 1, string b]"},
        {as(Type::array, u"x:0,b:2,X:1:2"), "[b: string 2, X: string 1:2]"},
        {as(Type::array, u", 1,"), "[string , string  1]"},
        {as(Type::array, u""), "[] undefined"},
        {as(Type::array, strict(5)), "strict [] undefined"},
        {as(Type::array, probe(u"1,2")), "[string 1, string 2]"},
        {as(Type::string, list(u"", 1, list(u"", 2), named(u"k", list()))), "string 1,(2),(k:())"},
        {as(Type::object, list(probe())), "Probe"},
        {as(Type::object, 5), "object"},
        {as(Type::string, strict(12)), "strict int 12"},
        {as(Type::string, strict(fromHex("41"))), "strict string A"},
        {as(Type::undef, strict(12)), "strict undef"},
    });
}

TEST(Conversion, AnObjectIsShownWhichTypeIsWanted)
{
    const TValue object =
        answering(Operator::cast, [](const TValue& sample) { return fromMultibyte(show(sample)); });
    EXPECT_EQ(narrow(object.toString()), "string  undefined");
    EXPECT_EQ(show(object.castObject(Type::uint32)), "string uint 0 undefined");
    EXPECT_EQ(show(object.castObject(Type::object)), "string undef undefined");
}

TEST(Conversion, AnObjectThatStandsForItselfIsNeutral)
{
    for (const bool inArray : {false, true}) {
        const TValue object = probe();
        probeOf(object).content = inArray ? list(object) : object;
        EXPECT_EQ(object.toInt(), 0);
        EXPECT_FALSE(object.isTrue());
        EXPECT_TRUE(object.toString().isEmpty());
        EXPECT_TRUE(object.toBuffer().isEmpty());
        EXPECT_FALSE(object.equals(object));
        EXPECT_EQ(object.isEmpty(), !inArray);
        EXPECT_EQ(object.count(), inArray ? 1 : 0);
        EXPECT_EQ(object.element(0).has_value(), inArray);
        EXPECT_EQ(TValue::plus(object, 1).isArray(), inArray);
        probeOf(object).content = {};
    }

    TValue chain = 7;
    for (int length = 1; length <= 65; ++length) {
        chain = probe(chain);
        ASSERT_EQ(chain.toInt(), length <= 64 ? 7 : 0);
    }
}

TEST(Value, IsEmpty)
{
    const TValue empty[] = {{}, false, 0, -0.0, u"", TBuffer(), TDateTime(), list(), probe(0)};
    for (const TValue& value : empty)
        EXPECT_TRUE(value.isEmpty()) << show(value);
    const TValue full[] = {std::nan(""), u"0", fromHex("00"), TDateTime(0, 0), list(0), probe(1)};
    for (const TValue& value : full)
        EXPECT_FALSE(value.isEmpty()) << show(value);
}

TEST(Value, DisplayString)
{
    expectAll({
        {list(1, 2, 3).toDisplayString(u"%1 + %2 = %3%4"), "string 1 + 2 = 3"},
        {list(u"x").toDisplayString(u"%12 %0%% %a%"), "string x2 % %"},
        {list(u"a%1b%0", list(5, 6)).toDisplayString(), "string a5,6ba%1b%0"},
        {TValue(7).toDisplayString(u"v=%1%2"), "string v=7"},
        {TValue(u"100%%").toDisplayString(), "string 100%%"},
        {probe(list(1, 2)).toDisplayString(u"%2"), "string 2"},
        {list().toDisplayString(), "string "},
    });
}

TEST(Value, ThreadsShareClassNames)
{
    const auto work = [] {
        for (int32_t number = 0; number < 1000; ++number) {
            const TString name = u"Class" + TString::fromInt(number);
            ASSERT_TRUE(TValue::ofObject(nullptr, true, true, name).className() == name);
        }
    };
    const std::jthread threads[] = {std::jthread(work), std::jthread(work)};
}

} // namespace

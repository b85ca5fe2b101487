#include "tests/engine/core/value/fixtures.h"

#include <array>

namespace {

using V = TValue;

constexpr int64_t i64(int64_t number)
{
    return number;
}

// One sample of each type. The object holds no object, so only the types decide.
const V& typeSample(size_t index)
{
    static const V samples[] = {
        {},      true,         1, 1u, i64(1), 1.0, u"s", date(u"1.1.2000"), V::ofType(Type::object),
        list(1), fromHex("01")};
    return samples[index];
}

constexpr size_t typeSamples = 11;

// The result type: - undef, o bool, u uint, l int64, ? object, a array, b buffer.
char letterOf(const V& value)
{
    constexpr std::string_view letters = "-?iulfsd??ab";
    return value.isBool() ? 'o' : letters[static_cast<size_t>(value.type())];
}

// A row for each left sample, a letter for each right one.
template <typename Binary>
void expectResultTypes(Binary apply, const std::array<const char*, typeSamples>& expected)
{
    for (size_t row = 0; row < typeSamples; ++row) {
        std::string types;
        for (size_t column = 0; column < typeSamples; ++column)
            types += letterOf(apply(typeSample(row), typeSample(column)));
        EXPECT_EQ(types, expected[row]) << show(typeSample(row));
    }
}

TEST(Operators, ResultTypesOfPlus)
{
    expectResultTypes(V::plus, {
                                   "------s----",
                                   "-uiulfs----",
                                   "-iiilfsd---",
                                   "-uiulfsd---",
                                   "-llllfsd---",
                                   "-fffffsd---",
                                   "sssssssssss",
                                   "--dddds----",
                                   "------s----",
                                   "aaaaaaaaaaa",
                                   "------s---b",
                               });
}

TEST(Operators, ResultTypesOfTheOtherBinaryOperators)
{
    const std::array<const char*, typeSamples> productsAndQuotients = {
        "-----------", "-uiulf-----", "-iiilf-----", "-uiulf-----", "-llllf-----", "-fffff-----",
        "-----------", "-----------", "-----------", "aaaaaaaaaaa", "-----------",
    };
    expectResultTypes(V::mul, productsAndQuotients);
    expectResultTypes(V::div, productsAndQuotients);

    // Dates move by numbers of seconds.
    auto minus = productsAndQuotients;
    minus[2] = "-iiilf-d---";
    minus[3] = "-uiulf-d---";
    minus[4] = "-llllf-d---";
    minus[5] = "-fffff-d---";
    minus[7] = "--dddd-----";
    expectResultTypes(V::minus, minus);

    // Floats take part as integers, and a float with a float gives a uint.
    const std::array<const char*, typeSamples> integers = {
        "-----------", "-uiulu-----", "-iiili-----", "-uiulu-----", "-lllll-----", "-uiulu-----",
        "-----------", "-----------", "-----------", "aaaaaaaaaaa", "-----------",
    };
    for (const auto apply : {V::mod, V::bitOr, V::bitAnd, V::bitXor})
        expectResultTypes(apply, integers);

    // Any float or int64 makes a float power; all else gives an int, whatever the types.
    const auto powers = std::to_array<const char*>({
        "iiiiffiiiii",
        "iiiiffiiiii",
        "iiiiffiiiii",
        "iiiiffiiiii",
        "fffffffffff",
        "fffffffffff",
        "iiiiffiiiii",
        "iiiiffiiiii",
        "iiiiffiiiii",
        "aaaaffaaaaa",
        "iiiiffiiiii",
    });
    expectResultTypes(V::pow, powers);

    // Only the left operand decides a shift.
    const std::array<const char*, typeSamples> shifts = {
        "uuuuuuuuuuu", "uuuuuuuuuuu", "iiiiiiiiiii", "uuuuuuuuuuu", "lllllllllll", "uuuuuuuuuuu",
        "uuuuuuuuuuu", "uuuuuuuuuuu", "uuuuuuuuuuu", "aaaaaaaaaaa", "uuuuuuuuuuu",
    };
    expectResultTypes(V::shiftLeft, shifts);
    expectResultTypes(V::shiftRight, shifts);
}

TEST(Operators, ResultTypesOfTheUnaryOperators)
{
    using Unary = V (*)(const V&);
    const std::pair<Unary, const char*> cases[] = {
        {V::negate, "iiiilfiiiai"}, {V::bitNot, "uuiuluuuuau"}, {V::logicalNot, "oooooooooao"},
        {V::abs, "iiiulfiiiai"},    {V::inc, "-oiulfsd?ab"},    {V::dec, "-oiulfsd?ab"},
        {V::sqr, "fffffffffff"},    {V::sin, "fffffffffaf"},    {V::atan, "fffffffffaf"},
    };
    for (const auto& [apply, expected] : cases) {
        std::string types;
        for (size_t index = 0; index < typeSamples; ++index)
            types += letterOf(apply(typeSample(index)));
        EXPECT_EQ(types, expected);
    }
}

TEST(Operators, Arithmetic)
{
    const V noon = date(u"1.1.2000 12:00:00");
    expectAll({
        {V::plus(strict(INT32_MAX), 1), "int -2147483648"},
        {V::plus(INT32_MAX, 1u), "int -2147483648"},
        {V::plus(INT64_MAX, true), "int64 -9223372036854775808"},
        {V::plus(i64(0), UINT32_MAX), "int64 4294967295"},
        {V::minus(false, 1u), "uint 4294967295"},
        {V::minus(1, 2.5), "float -1.500000"},
        {V::mul(0x10000, 0x18000u), "int -2147483648"},
        {V::plus(1, u"a"), "string 1a"},
        {V::plus(u"s", list(1, 2)), "string s1,2"},
        {V::plus(fromHex("01"), fromHex("02")), "buffer 01 02"},
        {V::minus(u"5", 1), "undef"},
        {V::mul(u"5", 2), "undef"},
        {V::plus(90.5, noon), "date 01.01.2000 12:01:30"},
        {V::minus(noon, 90), "date 01.01.2000 11:58:30"},
        {V::minus(90, noon), "date 01.01.2000 11:58:30"},
        {V::minus(noon, noon), "undef"},
    });
}

TEST(Operators, DivisionAndPower)
{
    expectAll({
        {V::div(8, -2), "int -4"},
        {V::div(-7, 2), "float -3.500000"},
        {V::div(8u, true), "uint 8"},
        {V::div(i64(1) << 40, 4), "int64 274877906944"},
        {V::div(8, 2.0), "float 4.000000"},
        {V::div(-5, 0), "float -inf"},
        {V::div(0, 0), "float nan"},
        {V::div(INT32_MIN, -1), "float 2147483648.000000"},
        {V::div(INT64_MIN, -1), "float 9223372036854775808.000000"},
        {V::mod(-7, 3), "int -1"},
        {V::mod(7, -3), "int 1"},
        {V::mod(7.9, 2.5), "uint 1"},
        {V::mod(7u, UINT32_MAX), "uint 7"},
        {V::mod(INT32_MIN, -1), "int 0"},
        {V::mod(INT64_MIN, -1), "int64 0"},
        {V::mod(1, 0), "undef"},
        {V::mod(1u, 0u), "undef"},
        {V::mod(i64(1), 0), "undef"},
        {V::mod(7, -1), "int 0"},
        {V::mod(i64(7), i64(-1)), "int64 0"},
        {V::div(i64(INT64_MIN), i64(-1)), "float 9223372036854775808.000000"},
        {V::mod(1u, 0.5), "undef"},
        {V::pow(u"2", 10), "int 1024"},
        {V::pow(2, -1), "int 0"},
        {V::pow(2, 31), "int -2147483648"},
        {V::pow({}, {}), "int 1"},
        {V::pow(i64(2), 31), "float 2147483648.000000"},
    });
}

TEST(Operators, BitsAndShifts)
{
    expectAll({
        {V::bitOr(true, false), "uint 1"},
        {V::bitOr(1.5, 4), "int 5"},
        {V::bitAnd(i64(-1), 6u), "int64 6"},
        {V::bitXor(6u, 3), "int 5"},
        {V::bitOr(u"1", 1), "undef"},
        {V::shiftLeft(1, 33), "int 2"},
        {V::shiftLeft(1, i64(31)), "int -2147483648"},
        {V::shiftRight(-8, 1.0), "int -4"},
        {V::shiftRight(0u - 8, 1), "uint 2147483644"},
        {V::shiftLeft(u"3", -31), "uint 6"},
        {V::shiftLeft(i64(1), 64), "int64 0"},
        {V::shiftLeft(i64(1), 257), "int64 2"},
        {V::shiftRight(i64(-8), 100), "int64 -1"},
        {V::shiftLeft(i64(1), -1), "int64 0"},
        {V::shiftLeft(true, 3), "uint 8"},
        {V::shiftLeft(2.5, 1), "uint 4"},
        {V::shiftLeft(1, 2.0), "int 4"},
        {V::shiftRight(-8, 33), "int -4"},
    });
}

TEST(Operators, Unary)
{
    expectAll({
        {V::negate(u"5"), "int -5"},
        {V::negate(1u), "int -1"},
        {V::negate(INT64_MIN), "int64 -9223372036854775808"},
        {V::negate(0.0), "float -0.000000"},
        {V::bitNot(0), "int -1"},
        {V::bitNot(i64(0)), "int64 -1"},
        {V::bitNot({}), "uint 4294967295"},
        {V::logicalNot(0.5), "bool 0"},
        {V::logicalNot(std::nan("")), "bool 0"},
        {V::logicalNot(-0.0), "bool 1"},
        {V::logicalNot(u"abc"), "bool 1"},
        {V::logicalNot(u" 7"), "bool 0"},
        {V::bitNot(2.5), "uint 4294967293"},
        {V::negate(true), "int -1"},
        {V::abs(-0.0), "float 0.000000"},
        {V::abs(INT64_MIN), "int64 -9223372036854775808"},
        {V::abs(true), "int 1"},
        {V::logicalNot(i64(1) << 32), "bool 0"},
        {V::logicalNot(fromHex("01")), "bool 1"},
        {V::inc(INT32_MAX), "int -2147483648"},
        {V::dec(0u), "uint 4294967295"},
        {V::inc(strict(1.5)), "float 2.500000"},
        {V::dec(date(u"1.1.2000 0:0:0")), "date 31.12.1999 23:59:59"},
        {V::inc(strict(u"1")), "strict string 1"},
        {V::inc(true), "bool 1"},
        {V::inc(list(1)), "[int 1]"},
        {V::abs(INT32_MIN), "int -2147483648"},
        {V::abs(4'000'000'000u), "uint 4000000000"},
        {V::abs(u"-7"), "int 7"},
        {V::sqr(list(16)), "float 4.000000"},
        {V::sqr(-1), "float nan"},
        {V::sin(1), "float 0.841471"},
        {V::tan(u"1"), "float 1.557408"},
        {V::asin(1), "float 1.570796"},
        {V::acos(-1), "float 3.141593"},
        {V::atan(true), "float 0.785398"},
        {V::swapByteOrder(1), "int 16777216"},
        {V::swapByteOrder(i64(1) << 48), "int64 256"},
        {V::swapByteOrder(258u), "uint 33619968"},
        {V::swapByteOrder(strict(1.5)), "strict float 1.500000"},
        {V::swapByteOrder(strict(u"ab")), "strict string ab"},
        {V::swapByteOrder(V::swapByteOrder(date(u"1.2.2003 4:5:6 GMT"))),
         "date 01.02.2003 04:05:06 GMT"},
    });

    // The day and the time are turned each on its own, and the zone stays.
    const V moment = TDateTime(0x82C4'5678, 0x0102, DateZone::utc);
    EXPECT_EQ(toHex(V::swapByteOrder(moment).toBuffer()), "78 56 C4 82 02 01 00 00 02 00 00 00");
}

TEST(Operators, ALeftArrayWorksElementByElement)
{
    expectAll({
        {V::plus(list(1, list(2)), 10), "[int 11, [int 12]]"},
        {V::plus(list(1, 2, 3), list(10, 20)), "[int 11, int 22, undef]"},
        {V::mul(named(u"a", 2), probe(list(3, 4))), "[int 6]"},
        {V::plus(list(), 1), "[] undefined"},
        {V::plus(list(1, 2), u"a,b"), "[string 1a,b, string 2a,b]"},
        {V::plus(list(1), fromHex("01 02")), "[undef]"},
        {V::pow(list(2, 3), 2), "[int 4, int 9]"},
        {V::pow(list(2, 3), 2.0), "float 0.000000"},
        {V::shiftLeft(list(1, 2u), 1), "[int 2, uint 4]"},
        {V::logicalNot(list(0, 1)), "[bool 1, bool 0]"},
        {V::abs(list(-1, -2.5)), "[int 1, float 2.500000]"},
        {V::cos(list(0, list(0))), "[float 1.000000, [float 1.000000]]"},
    });
}

TEST(Operators, OnlyTheLeftObjectIsAsked)
{
    using Binary = V (*)(const V&, const V&);
    const std::pair<Operator, Binary> binaries[] = {
        {Operator::plus, V::plus},
        {Operator::minus, V::minus},
        {Operator::mul, V::mul},
        {Operator::div, V::div},
        {Operator::pow, V::pow},
        {Operator::mod, V::mod},
        {Operator::bitOr, V::bitOr},
        {Operator::bitAnd, V::bitAnd},
        {Operator::bitXor, V::bitXor},
        {Operator::shiftLeft, V::shiftLeft},
        {Operator::shiftRight, V::shiftRight},
    };
    for (const auto& [code, apply] : binaries) {
        const V object = answering(code, [](const V& right) { return list(right); });
        probeOf(object).content = 3;
        EXPECT_EQ(show(apply(object, probe(1))), "[Probe]");
        EXPECT_EQ(show(apply(13, object)), show(apply(13, 3)));
        EXPECT_EQ(show(apply(probe(13), 3)), show(apply(13, 3)));
    }

    using Unary = V (*)(const V&);
    const std::pair<Operator, Unary> unaries[] = {
        {Operator::negate, V::negate},
        {Operator::bitNot, V::bitNot},
        {Operator::inc, V::inc},
        {Operator::dec, V::dec},
        {Operator::logicalNot, V::logicalNot},
    };
    for (const auto& [code, apply] : unaries) {
        EXPECT_EQ(show(apply(answering(code, [](const V&) { return u"own"; }))), "string own");
        EXPECT_EQ(show(apply(probe(13))), show(apply(13)));
    }

    const auto yes = [](const V&) { return 1; };
    EXPECT_TRUE(answering(Operator::truth, yes).isTrue());
    EXPECT_TRUE(answering(Operator::equal, yes).equals(5));
    EXPECT_TRUE(answering(Operator::less, yes).compare(5));
    EXPECT_FALSE(V(5).equals(answering(Operator::equal, yes)));
    EXPECT_EQ(show(V::shiftLeft(probe(1), probe(i64(40)))), "int64 1099511627776");
}

TEST(Operators, SurviveAnObjectThatDropsTheOperands)
{
    V left;
    V right;
    const auto drop = [&](const V&) {
        left = right = {};
        return 1;
    };
    left = list(answering(Operator::cast, drop), 2);
    right = list(10, 20);
    EXPECT_EQ(show(V::plus(left, right)), "[int 11, int 22]");
    left = list(answering(Operator::cast, drop), u"x");
    right = u"1,x";
    EXPECT_TRUE(left.equals(right));
}

TEST(Operators, AddingInPlaceGivesAPlainValue)
{
    V number = strict(1);
    EXPECT_EQ(show(number += u"b"), "string 1b");

    const V original = strict(u"a");
    V text = original;
    text += 1;
    EXPECT_EQ(show(text += text), "string a1a1");
    EXPECT_EQ(show(original), "strict string a");

    V bytes = strict(fromHex("01"));
    EXPECT_EQ(show(bytes += fromHex("02")), "buffer 01 02");
    EXPECT_EQ(show(bytes += 3), "undef");
}

TEST(Comparison, Orders)
{
    enum Order { less, equal, greater, unrelated };
    const V object = probe();
    const struct {
        V left;
        Order order;
        V right;
    } cases[] = {
        {1, equal, 1.0},
        {true, equal, 1u},
        {-1, equal, UINT32_MAX},
        {-1, less, 0u},
        {UINT32_MAX, greater, true},
        {i64(-1), less, UINT32_MAX},
        {INT64_MAX - 1, less, INT64_MAX},
        {std::nan(""), unrelated, 1},
        {u"abc", equal, u"ABC"},
        {u"a", less, u"B"},
        {u"_", less, u"A"},
        {false, less, true},
        {i64(1) << 53, less, 0x1p53 + 2},
        {date(u"1.1.2000"), equal, u"01.01.2000"},
        {fromHex("41 00"), equal, u"a"},
        {fromHex("41 00"), less, u"B"},
        {list(1), less, u"2"},
        {10, less, u"9"},
        {{}, equal, u""},
        {{}, unrelated, {}},
        {{}, unrelated, 0},
        {date(u"2.1.2000"), greater, date(u"1.1.2000")},
        {date(u"2.1.1970 0:0:0"), unrelated, 86'400},
        {list(1, 2), equal, u"1,2"},
        {named(u"a", 1), equal, named(u"b", 1.0)},
        {list(1), unrelated, list(2)},
        {list(1), unrelated, list(1, 1)},
        {list(), equal, list()},
        {fromHex("01 FF"), less, fromHex("02")},
        {fromHex("01"), equal, fromHex("01")},
        {probe(2), less, probe(3)},
        {object, unrelated, object},
    };
    for (const auto& [left, order, right] : cases) {
        SCOPED_TRACE(show(left) + " and " + show(right));
        EXPECT_EQ(left.equals(right), order == equal);
        EXPECT_EQ(right.equals(left), order == equal);
        EXPECT_EQ(left.compare(right), order == less);
        EXPECT_EQ(right.compare(left), order == greater);
    }
}

TEST(Nesting, WhatLiesTooDeepCountsAsUndef)
{
    const V deepest = nested(7, V::maxNesting);
    EXPECT_TRUE(deepest.equals(deepest));
    EXPECT_NE(deepest.toString().find(u"7"), -1);
    EXPECT_EQ(toHex(deepest.toBuffer()), "00 00 00 07");
    EXPECT_EQ(V::negate(V::plus(deepest, 1)).toInt(), -8);

    for (const V& tooDeep : {nested(deepest, 1), nested(deepest, 100'000)}) {
        EXPECT_FALSE(tooDeep.equals(tooDeep));
        EXPECT_EQ(tooDeep.toString().length(), 2u * (V::maxNesting - 1));
        EXPECT_TRUE(tooDeep.toBuffer().isEmpty());
        EXPECT_EQ(tooDeep.toInt(), 0);
        EXPECT_EQ(V::plus(tooDeep, u"5").toInt(), 5);
        EXPECT_EQ(V::bitNot(tooDeep).toInt(), -1);

        V target = list(1);
        EXPECT_FALSE(target.element(tooDeep));
        EXPECT_FALSE(target.storeElement(tooDeep, 1));
    }
}

} // namespace

#include "tests/engine/core/value/fixtures.h"

namespace {

TValue assigned(TValue target, const TValue& source)
{
    target.assign(source);
    return target;
}

// A strict value of the type, after the setter.
template <typename Parameter, typename Argument>
TValue stored(Type type, void (TValue::*setter)(Parameter), Argument argument)
{
    TValue target = TValue::ofType(type, true);
    target.markUndefined();
    (target.*setter)(argument);
    return target;
}

TValue declared(const char16_t* className)
{
    return TValue::ofObject(nullptr, true, true, className);
}

TEST(Assignment, KeepsTheStrictnessOfTheTarget)
{
    expectAll({
        {assigned(u"x", strict(7)), "int 7"},
        {assigned(1, TValue::sample(Type::int32)), "int 0 undefined"},
        {assigned(strict(1.5), 7), "strict float 7.000000"},
        {assigned(strict(1.5), {}), "strict float 0.000000 undefined"},
        {assigned(strict(1), TValue::sample(Type::int32)), "strict int 0 undefined"},
        {assigned(assigned(strict(1), {}), u"12abc"), "strict int 12"},
        {assigned(strict(1), 0.99999995), "strict int 1"},
        {assigned(strict(u"x"), fromHex("FF FE 41 00")), "strict string A"},
        {assigned(strict(TBuffer()), 1), "strict buffer 00 00 00 01"},
        {assigned(strict(list(1, 2)), u"x"), "strict [string x]"},
        {assigned(strict(list(1, 2)), list()), "strict [] undefined"},
        {assigned(strict(list()), probe(list(3, 4))), "strict [int 3, int 4]"},
        {assigned(assigned(strict({}), u"first"), 2), "strict string 2"},
    });
}

TEST(Assignment, SettersConvertWithoutForgiving)
{
    const TDateTime late = TDateTime::fromUnixSeconds(UINT32_MAX);
    const TValue object = probe(5);
    expectAll({
        {stored(Type::int32, &TValue::setFloat, 0.99999995), "strict int 0"},
        {stored(Type::int32, &TValue::setFloat, 1e10), "strict int -2147483648"},
        {stored(Type::uint32, &TValue::setFloat, -1.99999995), "strict uint 4294967295"},
        {stored(Type::date, &TValue::setFloat, 1.99999995), "strict date 00:00:01"},
        {stored(Type::int32, &TValue::setInt64, 4'294'967'297), "strict int 1"},
        {stored(Type::boolean, &TValue::setString, u"true"), "strict bool 0"},
        {stored(Type::real, &TValue::setDate, late), "strict float 4294967295.000000"},
        {stored(Type::string, &TValue::setBuffer, fromHex("41")), "strict string "},
        {stored(Type::int32, &TValue::setObject, object.asObject()), "strict int 0"},
        {stored(Type::buffer, &TValue::setInt, 1), "strict buffer  undefined"},
        {stored(Type::array, &TValue::setBuffer, fromHex("41")), "strict [] undefined"},
        {stored(Type::array, &TValue::setString, u"x"), "strict string x"},
        {stored(Type::object, &TValue::setInt, 1), "strict object undefined"},
        {stored(Type::undef, &TValue::setBool, true), "strict bool 1"},
    });
}

// What each strict type makes of one argument of each setter, in the order bool, int, uint,
// int64, float, date, string, buffer, object.
TEST(Assignment, EverySetterOnEveryStrictType)
{
    const TValue object = probe(5);
    const auto storedAll = [&](Type type) {
        return std::vector<std::string>{
            show(stored(type, &TValue::setBool, true)),
            show(stored(type, &TValue::setInt, -2)),
            show(stored(type, &TValue::setUInt, 3'000'000'000u)),
            show(stored(type, &TValue::setInt64, 4'294'967'301)),
            show(stored(type, &TValue::setFloat, -2.5)),
            show(stored(type, &TValue::setDate, TDateTime::fromUnixSeconds(86'400))),
            show(stored(type, &TValue::setString, u"12abc")),
            show(stored(type, &TValue::setBuffer, fromHex("41"))),
            show(stored(type, &TValue::setObject, object.asObject())),
        };
    };
    const std::pair<Type, std::vector<std::string>> cases[] = {
        {Type::boolean,
         {"strict bool 1", "strict bool 1", "strict bool 1", "strict bool 1", "strict bool 1",
          "strict bool 1", "strict bool 1", "strict bool 0", "strict bool 0"}},
        {Type::int32,
         {"strict int 1", "strict int -2", "strict int -1294967296", "strict int 5",
          "strict int -2", "strict int 86400", "strict int 12", "strict int 0", "strict int 0"}},
        {Type::uint32,
         {"strict uint 1", "strict uint 4294967294", "strict uint 3000000000", "strict uint 5",
          "strict uint 4294967294", "strict uint 86400", "strict uint 12", "strict uint 0",
          "strict uint 0"}},
        {Type::int64,
         {"strict int64 1", "strict int64 -2", "strict int64 3000000000", "strict int64 4294967301",
          "strict int64 -2", "strict int64 189552578889600000", "strict int64 12", "strict int64 0",
          "strict int64 0"}},
        {Type::real,
         {"strict float 1.000000", "strict float -2.000000", "strict float 3000000000.000000",
          "strict float 4294967301.000000", "strict float -2.500000", "strict float 86400.000000",
          "strict float 12.000000", "strict float 0.000000", "strict float 0.000000"}},
        {Type::string,
         {"strict string 1", "strict string -2", "strict string 3000000000",
          "strict string 4294967301", "strict string -2.500000",
          "strict string 02.01.1970 00:00:00", "strict string 12abc", "strict string ",
          "strict string "}},
        {Type::date,
         {"strict date 00:00:01", "strict date 07.02.2106 06:28:14",
          "strict date 24.01.2065 05:20:00", "strict date 17:02:47",
          "strict date 07.02.2106 06:28:14", "strict date 02.01.1970 00:00:00", "strict date ",
          "strict date ", "strict date "}},
        {Type::buffer,
         {"strict buffer  undefined", "strict buffer  undefined", "strict buffer  undefined",
          "strict buffer  undefined", "strict buffer  undefined", "strict buffer  undefined",
          "strict string 12abc", "strict buffer 41", "strict buffer  undefined"}},
        {Type::array,
         {"strict [] undefined", "strict [] undefined", "strict [] undefined",
          "strict [] undefined", "strict [] undefined", "strict [] undefined",
          "strict string 12abc", "strict [] undefined", "strict [] undefined"}},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(storedAll(type), expected) << narrow(TValue::ofType(type).typeName());
}

TEST(Assignment, TheSourceMayLieInsideTheTarget)
{
    TValue value = list(list(list(u"inner")));
    value = value.asArray()[0].value;
    value.assign(value.asArray()[0].value);
    value.setStrict(true);
    value.assign(value.asArray()[0].value);
    EXPECT_EQ(show(value), "strict [string inner]");

    value = strict(probe(probe({}, u"Inner")));
    value.assign(probeOf(value).content);
    value.setObject(value.asObject());
    EXPECT_EQ(show(value), "strict Inner");
}

TEST(Assignment, ABoundValueTakesOnlyItsOwnClass)
{
    TValue target = declared(u"Timer");
    target.assign(probe({}, u"File"));
    target.setObject(probe({}, u"File").asObject());
    EXPECT_FALSE(target.hasObject());
    EXPECT_EQ(show(target), "strict Timer");

    const TValue timer = probe({}, u"TIMER");
    target.assign(timer);
    EXPECT_EQ(target.asObject(), timer.asObject());

    // Everything else goes to the object that it holds.
    target.setInt(5);
    EXPECT_EQ(show(probeOf(timer).content), "int 5");
    target.setObject(probe({}, u"File").asObject());
    EXPECT_EQ(show(probeOf(timer).content), "File");
    probeOf(timer).content = {};
    target.assign(probe({}, u"File"));
    EXPECT_EQ(show(probeOf(timer).content), "File");
    target.setObject(nullptr);
    target.assign({});
    EXPECT_EQ(target.asObject(), timer.asObject());
    EXPECT_FALSE(target.isDefined());

    target.assign(declared(u"timer"));
    EXPECT_FALSE(target.hasObject());
    EXPECT_EQ(show(target), "strict timer");
    EXPECT_TRUE(target.isBound());
    EXPECT_EQ(show(assigned(strict(timer), probe({}, u"File"))), "strict File");
}

TEST(Assignment, TheAssignOperatorComesFirst)
{
    std::vector<std::string> taken;
    const TValue object = answering(Operator::assign, [&](const TValue& source) {
        taken.push_back(show(source));
        return TValue();
    });
    // Bound, so that an object of another class is offered to the held one as well.
    TValue target = TValue::ofObject(object.asObject(), true, true, {});
    target.assign(probe({}, u"Other"));
    target.setObject(probe({}, u"Other").asObject());
    EXPECT_EQ(show(target), "strict Probe");
    EXPECT_EQ(taken, (std::vector<std::string>{"Other", "Other"}));
    EXPECT_EQ(show(probeOf(object).content), "undef");
}

TEST(Assignment, EndsInAnObjectThatIsItsOwnDefaultMember)
{
    TValue target = strict(probe());
    probeOf(target).content = target;
    target.assign(1);
    target.setInt(1);
    EXPECT_EQ(show(std::exchange(probeOf(target).content, {})), "strict Probe");
}

TEST(Value, ClearPayloadKeepsTheType)
{
    const auto cleared = [](TValue value) {
        value.clearPayload();
        return value;
    };
    expectAll({
        {cleared(strict(5)), "strict int 0"},
        {cleared(u"x"), "string "},
        {cleared(date(u"1.1.2000 1:00:00 GMT")), "date "},
        {cleared(declared(u"Timer")), "strict object"},
        {cleared(list(1)), "[int 1]"},
    });
}

TEST(Value, DetachClonesASharedObjectThatCanBeCloned)
{
    struct TClonable : TUnknown {
        TUnknownPointerT<TUnknown> clone() override { return makeUnknown<TClonable>(); }
    };

    TValue value = strict(makeUnknown<TClonable>());
    TUnknown* const object = value.asObject();
    value.detach();
    EXPECT_EQ(value.asObject(), object);
    const TValue other = value;
    value.detach();
    EXPECT_NE(value.asObject(), object);
    EXPECT_TRUE(value.hasObject() && value.isStrict() && !other.isShared());

    const TValue unique = probe();
    value = unique;
    value.detach();
    EXPECT_EQ(value.asObject(), unique.asObject());
}

TEST(Value, ReleasesChainsOfAnyLength)
{
    for (const auto link : {+[](TValue rest) { return list(std::move(rest), 1); },
                            +[](TValue rest) { return probe(std::move(rest)); },
                            +[](TValue rest) { return probe(list(list(2), rest, rest)); }}) {
        TValue chain = probe();
        const TUnknownLinkPointerT<TUnknown> innermost = chain.asObject();
        for (int i = 0; i < 200'000; ++i)
            chain = link(std::move(chain));
        EXPECT_TRUE(innermost);
        chain = {};
        EXPECT_FALSE(innermost);
    }
}

} // namespace

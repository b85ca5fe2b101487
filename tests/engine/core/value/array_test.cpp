#include "tests/engine/core/value/fixtures.h"

#include <random>
#include <ranges>

namespace {

TValue typed(TValue array, Type type, bool fixed = false)
{
    array.asArray().setDefaultElement(TValue::ofType(type, true));
    if (fixed)
        array.asArray().setFlags(ArrayFlag::typedElements | ArrayFlag::fixedSize);
    return array;
}

TValue filled(TValue target, const TValue& source, int32_t size = -1)
{
    EXPECT_TRUE(target.fill(source, size));
    return target;
}

TEST(Array, GrowsOnlyAtItsEndOrByName)
{
    TValue array = list();
    EXPECT_FALSE(array.storeElement(1, 0));
    EXPECT_FALSE(array.storeElement(-1, 0));
    EXPECT_EQ(show(array), "[] undefined");
    EXPECT_TRUE(array.storeElement(0, u"x"));
    EXPECT_TRUE(array.storeElement(1.0, strict(5)));
    EXPECT_EQ(show(array), "[string x, int 5]");
    EXPECT_EQ(show(array.element(true)), "int 5");
    EXPECT_EQ(show(array.element(2)), "none");
    EXPECT_EQ(show(array.element(u"0")), "none");
    EXPECT_FALSE(array.asArray().reserve(100'000'000));

    TValue map = list();
    for (const char16_t* name : {u"b", u"A", u"c", u"B", u"_"})
        EXPECT_TRUE(map.storeElement(name, name));
    EXPECT_EQ(narrow(map.toString()), "_:_,A:A,b:B,c:c");

    TValue text = u"abc";
    EXPECT_FALSE(text.element(0));
    EXPECT_FALSE(text.storeElement(0, 1));
}

TEST(Array, GrowsGeometrically)
{
    TArray array;
    int moves = 0;
    for (int32_t i = 0; i < 200'000; ++i) {
        const TValue* before = array.values().data();
        ASSERT_TRUE(array.append(i));
        moves += array.values().data() != before;
    }
    EXPECT_LT(moves, 50);
    EXPECT_EQ(array[199'999].value.asInt(), 199'999);
}

// What an array shows of its names, such as "-,-,x" for two elements without one and one named x.
std::string namesOf(const TArray& array)
{
    std::string names;
    for (const tArrayElement& element : array)
        names += (names.empty() ? "" : ",") + (element.name.isEmpty() ? "-" : narrow(element.name));
    return names;
}

bool holdsCounting(const TArray& array, int32_t first, uint32_t count)
{
    return array.count() == count &&
           std::ranges::equal(array.values(), std::views::iota(first, first + int32_t(count)), {},
                              &TValue::asInt);
}

TEST(Array, HoldsNamesOnlyOnceAnElementHasOne)
{
    // Past the pool's blocks, so that the names are added to a block of the heap.
    TArray array;
    for (int32_t i = 0; i < 40; ++i)
        ASSERT_TRUE(array.append(i));
    EXPECT_FALSE(array.hasNames());
    EXPECT_TRUE(array.setName(3, {}));
    EXPECT_FALSE(array.hasNames());

    const TArray plain = array;
    ASSERT_TRUE(array.setName(39, u"last"));
    EXPECT_EQ(array.insertOrAssign(u"first", 40)->asInt(), 40);
    EXPECT_TRUE(array.hasNames());
    std::string unnamed;
    for (int i = 0; i < 39; ++i)
        unnamed += "-,";
    EXPECT_EQ(namesOf(array), unnamed + "first,last");
    EXPECT_EQ(array.find(u"LAST")->asInt(), 39);
    EXPECT_EQ(array[38].value.asInt(), 38);

    // The copy that was shared before the names came keeps its own elements, without names.
    EXPECT_FALSE(plain.hasNames());
    EXPECT_TRUE(holdsCounting(plain, 0, 40));
    EXPECT_EQ(plain.find(u"last"), nullptr);

    // Growth moves the names along with the values.
    for (int32_t i = 41; i < 3000; ++i)
        ASSERT_TRUE(array.append(i, u"n" + TString::fromInt(i)));
    EXPECT_EQ(array.find(u"n2999")->asInt(), 2999);
    EXPECT_EQ(array[40].name, u"last");
    EXPECT_EQ(array[2999].name, u"n2999");

    EXPECT_TRUE(array.clear());
    EXPECT_FALSE(array.hasNames());
    ASSERT_TRUE(array.append(7));
    EXPECT_EQ(namesOf(array), "-");
}

TEST(Array, ACopyLeavesNamesBehindThatAreAllEmpty)
{
    TArray named;
    ASSERT_TRUE(named.append(1, u"a"));
    ASSERT_TRUE(named.append(2, u"b"));
    TArray copy = named;
    ASSERT_TRUE(copy.setName(0, {}));
    EXPECT_EQ(namesOf(named), "a,b");
    EXPECT_EQ(namesOf(copy), "-,b");

    ASSERT_TRUE(copy.setName(1, {}));
    TArray plain = copy;
    ASSERT_TRUE(plain.append(3));
    EXPECT_FALSE(plain.hasNames());
    EXPECT_TRUE(copy.hasNames());
    EXPECT_TRUE(holdsCounting(plain, 1, 3));
    EXPECT_EQ(namesOf(plain), "-,-,-");
    EXPECT_EQ(namesOf(named), "a,b");
}

TEST(Array, TypedElementsConvertAndAFixedSizeHolds)
{
    TValue array = typed(list(), Type::int32);
    TValue copy = array;
    copy.storeElement(u"k", u"12abc");
    EXPECT_EQ(show(copy), "[k: strict int 12]");

    TValue fixed = typed(copy, Type::int32, true);
    EXPECT_FALSE(fixed.storeElement(1, 0));
    EXPECT_FALSE(fixed.storeElement(u"new", 0));
    EXPECT_TRUE(fixed.storeElement(u"K", probe(2.5)));
    EXPECT_EQ(show(fixed), "[k: strict int 2]");
}

TEST(Array, APathCreatesOnlyItsLastStepAndLeavesCopiesAlone)
{
    const TValue original = list(1, named(u"x", list()));
    TValue array = original;
    EXPECT_TRUE(array.storeElement(list(1, list(u"x", probe(0))), 5));
    EXPECT_FALSE(array.storeElement(list(2, 0), 5));
    EXPECT_FALSE(array.storeElement(list(0, 0), 5));
    EXPECT_EQ(show(array), "[int 1, [x: [int 5]]]");
    EXPECT_EQ(show(array.element(list(1, u"X", 0))), "int 5");
    EXPECT_EQ(show(array.element(list(0, 0))), "none");
    EXPECT_EQ(show(array.element(list())), show(array));

    array = original;
    EXPECT_EQ(array.existingElement(list(1, u"y")).value, nullptr);
    array.existingElement(list(1, u"x")).value->assign(7);
    EXPECT_EQ(show(array), "[int 1, [x: int 7]]");
    EXPECT_EQ(show(original), "[int 1, [x: [] undefined]]");
}

TEST(Array, AnElementOutlivesChangesToItsArray)
{
    TValue array = list(list(1));
    const TValue::tElement element = array.existingElement(0);
    ASSERT_TRUE(element.value);
    for (int32_t index = 1; index < 1000; ++index)
        ASSERT_TRUE(array.storeElement(index, index));
    array = {};

    // The element's array keeps it alive, so this touches no freed memory.
    ASSERT_TRUE(element.value->asArray().append(5));
    EXPECT_EQ(show(*element.value), "[int 1, int 5]");
}

TEST(Array, TakesItselfAsKeyOrElement)
{
    TValue array = list(1);
    array.storeElement(array, array);
    EXPECT_EQ(show(array), "[int 1, [int 1]]");

    for (int32_t index = 2; index < 100; ++index) {
        array.storeElement(0, index);
        ASSERT_TRUE(array.storeElement(array.asArray()[0].value, index));
    }
    EXPECT_EQ(show(array.element(99)), "int 99");
}

TEST(Array, SurvivesAConversionThatChangesIt)
{
    TValue array = typed(list(), Type::int32);
    const TValue growing = answering(Operator::cast, [&](const TValue&) {
        while (array.count() < 100)
            array.storeElement(array.count(), 1);
        return 7;
    });
    const TValue clearing = answering(Operator::cast, [&](const TValue&) {
        array = {};
        return 0;
    });

    EXPECT_TRUE(array.storeElement(0, growing));
    EXPECT_EQ(show(array.element(0)), "strict int 7");
    EXPECT_TRUE(array.fill(list(clearing, 2)));
    EXPECT_EQ(show(array), "[strict int 0, strict int 2]");
    EXPECT_FALSE(array.storeElement(0, clearing));
    array = list(u"x");
    EXPECT_EQ(show(array.element(clearing)), "string x");
    array = list(u"x");
    EXPECT_FALSE(array.storeElement(clearing, 1));
}

TEST(Array, ObjectsAreReadThroughTheirOperatorOrArrayForm)
{
    const TValue indexer = answering(Operator::array, [](const TValue& key) { return list(key); });
    EXPECT_EQ(show(indexer.element(u"k")), "[string k]");
    EXPECT_EQ(show(list(indexer).element(list(0, 9))), "[int 9]");

    TValue holder = probe(list(5, 6));
    EXPECT_EQ(holder.count(), 2);
    EXPECT_EQ(show(holder.element(1)), "int 6");
    EXPECT_FALSE(holder.storeElement(1, 0));
}

TEST(Array, Fill)
{
    const TValue ints = filled(typed(list(), Type::int32), 9, 3);
    const TValue fixed = typed(ints, Type::int32, true);
    expectAll({
        {filled({}, list(1, 2, 3), 2), "[int 1, int 2, int 3]"},
        {filled({}, list(1), 2), "[int 1, undef]"},
        {filled({}, u"x", 2), "[string x, string x]"},
        {filled(named(u"a", 1), 2), "[int 2]"},
        {filled(strict(1), u"5", 3), "strict int 5"},
        {filled(typed(list(), Type::real), named(u"a", 1), 2),
         "[a: strict float 1.000000, strict float 0.000000]"},
        {filled(ints, list(u"1", u"2")), "[strict int 1, strict int 2]"},
        {filled(ints, 7), "[strict int 7]"},
        {filled(ints, named(u"a", u"1")), "[a: strict int 1]"},
        {filled(typed(named(u"a", strict(1)), Type::int32), u"5"), "[a: strict int 5]"},
        {filled(ints, list()), "[] undefined"},
        {filled(fixed, list(u"1", u"2")), "[strict int 1, strict int 2, strict int 9]"},
        {filled(fixed, list(1, 2, 3, 4)), "[strict int 1, strict int 2, strict int 3]"},
        {filled(fixed, 7.5), "[strict int 7, strict int 9, strict int 9]"},
        {ints, "[strict int 9, strict int 9, strict int 9]"},
    });

    // An array that calls match by name stays so when a map without the flag is stored into it.
    TValue byName = list();
    byName.asArray().setFlags(ArrayFlag::fromList);
    EXPECT_TRUE(filled(byName, named(u"a", 1)).asArray().flags().has(ArrayFlag::fromList));

    TValue array = list(1);
    EXPECT_FALSE(array.fill(0, INT32_MAX));
    EXPECT_EQ(show(array), "[int 1]");

    int32_t made = 0;
    EXPECT_FALSE(array.fill(probe(), 5, [&](TValue& element) {
        element = ++made;
        return made < 3;
    }));
    EXPECT_EQ(show(array), "[Probe, int 1, int 2]");
}

// A plain vector that keeps the same order and finds the same names, whatever their order is.
struct tModel {
    using Element = std::pair<std::u16string, int32_t>;

    std::pair<uint32_t, bool> locate(std::u16string_view name) const
    {
        int low = 0;
        for (int high = static_cast<int>(elements.size()) - 1; low <= high;) {
            const int middle = (low + high + 1) / 2;
            const int order = compareIgnoringCase(name, elements[middle].first);
            if (order == 0)
                return {middle, true};
            order < 0 ? high = middle - 1 : low = middle + 1;
        }
        return {low, false};
    }

    bool matches(const TArray& array) const
    {
        return std::ranges::equal(elements, array, [](auto& mine, auto theirs) {
            return theirs.name == mine.first && theirs.value.asInt() == mine.second;
        });
    }

    std::vector<Element> elements;
};

// Long runs of changes by name get the array hashed and unsorted; the rarer steps undo that.
void checkAgainstModel(uint32_t names, bool keepNamed)
{
    std::mt19937 random(names);
    TArray array;
    TArray copy;
    tModel model;
    tModel modelOfCopy;
    auto& elements = model.elements;
    uint32_t keptHint = 0;

    for (int32_t step = 0; step < 30'000; ++step) {
        const TString name = (random() % 2 ? u"key" : u"KEY") + TString::fromUInt(random() % names);
        const auto [at, found] = model.locate(name);
        const uint32_t choice = random() % 1000;
        if (choice < 400) {
            ASSERT_EQ(array.insertOrAssign(name, step)->asInt(), step);
            *(found ? elements.begin() + at
                    : elements.emplace(elements.begin() + at)) = {name.c_str(), step};
        } else if (choice < 650) {
            ASSERT_EQ(array.removeByName(name), found);
            elements.erase(elements.begin() + at, elements.begin() + at + found);
        } else if (choice < 800) {
            const TValue* value = array.find(name);
            ASSERT_EQ(value ? value->asInt() : -1, found ? elements[at].second : -1);
            // A hint that a node keeps, or any at all, finds the same.
            uint32_t anyHint = random() % (array.count() + 1);
            for (uint32_t* hint : {&keptHint, &anyHint}) {
                value = array.find(name, *hint);
                ASSERT_EQ(value ? value->asInt() : -1, found ? elements[at].second : -1);
            }
        } else if (choice < 994) {
            TValue* value =
                choice % 2 ? array.writableValue(name, keptHint) : array.writableValue(name);
            ASSERT_EQ(value != nullptr, found);
            if (found)
                *value = elements[at].second = step;
        } else if (choice < 996) {
            ASSERT_TRUE(modelOfCopy.matches(copy));
            copy = array;
            modelOfCopy = model;
        } else if (choice == 996) {
            ASSERT_EQ(array.findByName(name), found ? std::optional(at) : std::nullopt);
        } else if (choice == 997 && found) {
            *array.writableValue(at) = elements[at].second = step;
        } else if (choice == 998) {
            const uint32_t end = std::min<uint32_t>(at + random() % 4, array.count());
            ASSERT_TRUE(array.removeRange(at, end));
            elements.erase(elements.begin() + at, elements.begin() + end);
        } else if (!keepNamed) {
            ASSERT_TRUE(array.append(step, name));
            elements.emplace_back(name.c_str(), step);
        }
    }
    EXPECT_TRUE(model.matches(array));
}

TEST(Array, BehavesLikeASortedVectorUnderRandomChanges)
{
    for (const uint32_t names : {3, 16, 100, 1500}) {
        SCOPED_TRACE(names);
        checkAgainstModel(names, true);
        checkAgainstModel(names, false);
    }
}

} // namespace

#include "tests/engine/api/record.h"
#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

#include <span>

namespace {

constexpr uint8_t someBytes[] = {1, 2, 3};

TEST(Content, InsertsCopiesOrBorrows)
{
    char16_t text[] = u"one";
    uint8_t bytes[] = {1, 2};
    Record all;
    KVL_InsertArray(&all, 8);
    tContent* element = all.data.array.elements;
    KVL_InsertString(element++, text);
    KVL_InsertStringRef(element++, text);
    KVL_InsertString(element++, u"");
    KVL_InsertBuffer(element++, bytes, 2);
    KVL_InsertBufferRef(element++, bytes, 2);
    KVL_InsertBuffer(element++, bytes, -1);
    KVL_InsertArray(element++, INT32_MAX);
    const Record copy = all;

    text[0] = u'O';
    bytes[0] = 9;
    EXPECT_EQ(show(all), "['one', &'One', no text, <1 2>, &<9 2>, <>, [], undef]");
    EXPECT_EQ(show(copy), "['one', 'one', no text, <1 2>, <1 2>, <>, [], undef]");

    KVL_ReleaseContent(&all);
    EXPECT_EQ(all.tag + all.flags + all.data.int64 + all.data.array.count, 0);
}

// The block that an array gives back is the next to be handed out, with what it held.
TEST(Content, MakesAnArrayOfUndefWhereAReleasedOneWas)
{
    for (const int count : {1, 2, 5, 6, 40}) {
        std::string undefs = "[undef";
        for (int i = 1; i < count; ++i)
            undefs += ", undef";
        undefs += "]";
        for (const Record& filler : {Record(7), Record(u"text")}) {
            Record array;
            KVL_InsertArray(&array, count);
            for (tContent& element : std::span(array.data.array.elements, count))
                KVL_CopyContent(&element, &filler);
            KVL_ReleaseContent(&array);

            KVL_InsertArray(&array, count);
            EXPECT_EQ(show(array), undefs) << count << " elements after " << show(filler);
        }
    }
}

TEST(Content, TakesWhatLiesInsideItself)
{
    Record nested = Record::list({Record::list({u"inner", 2}), 3});
    KVL_CopyContent(&nested, &nested);
    KVL_CopyContent(&nested.data.array.elements[1], &nested);
    EXPECT_EQ(show(nested), "[['inner', 2], [['inner', 2], 3]]");
    KVL_CopyContent(&nested, &nested.data.array.elements[0]);
    KVL_InsertString(&nested, nested.data.array.elements[0].data.text + 2);
    EXPECT_EQ(show(nested), "'ner'");
}

TEST(Content, AssigningKeepsTheTargetsType)
{
    Record number = 1, text = u"old", empty;
    KVL_AssignContent(&number, Record(u"42").get());
    KVL_AssignContent(&text, &number);
    KVL_AssignContent(&empty, &text);
    EXPECT_EQ(show(Record::list({number, text, empty})), "[42, '42', '42']");
}

TEST(Content, ConvertsInPlace)
{
    const std::pair<int, const char*> cases[] = {
        {kvlUndef, "undef"}, {kvlBool, "true"},   {kvlInt, "7"},
        {kvlUInt, "7u"},     {kvlInt64, "7L"},    {kvlFloat, "7.000000"},
        {kvlString, "'7'"},  {kvlObject, "null"}, {kvlClassName, "null"},
    };
    for (const auto& [tag, expected] : cases) {
        Record record = 7;
        EXPECT_EQ(KVL_ConvertVariant(tag, &record), kvlOk);
        EXPECT_EQ(show(record), expected) << tag;
    }
}

class ContentInScript : public testing::Test {
protected:
    ContentInScript() { EXPECT_TRUE(host.compile("dim kept\n") && host.run()); }

    support::ScriptHost host;
    KVL_Object* script = KVL_ContextObject(host.handle());
};

TEST_F(ContentInScript, EveryKindComesBackAsItWent)
{
    Record all = Record::list({{}, 0, -5, 0, 0, 0, 0, u"text", {}, {}, Record::list({})});
    tContent* element = all.data.array.elements;
    element[1] = {kvlBool, 0, {.boolean = 2}};
    element[3] = {kvlUInt, 0, {.uint32 = 4'000'000'000}};
    element[4] = {kvlInt64, 0, {.int64 = -5'000'000'000}};
    element[5] = {kvlFloat, 0, {.real = 0.25}};
    element[6] = {kvlDate, 0, {.date = 132'000'000'001'230'000}};
    KVL_InsertBuffer(&element[8], someBytes, sizeof someBytes);
    KVL_InsertObject(&element[9], script);

    ASSERT_EQ(set(script, u"kept", all), kvlOk);
    EXPECT_EQ(get(script, u"kept"), "[undef, true, -5, 4000000000u, -5000000000L, 0.250000, "
                                    "date 132000000001230000, 'text', <1 2 3>, global, []]");
}

TEST_F(ContentInScript, HoldsAnObjectUntilItIsReleased)
{
    ASSERT_TRUE(host.compile("class A {\n function f() { return 'alive' }\n}\n"
                             "dim made = new A\ndim weak = made.link\n"
                             "function ask() { return weak.f() }\n") &&
                host.run());
    Record held, copy;
    ASSERT_EQ(KVL_GetProperty(script, u"made", &held, nullptr), kvlOk);
    KVL_CopyContent(&copy, &held);
    ASSERT_EQ(set(script, u"made", 0), kvlOk);

    KVL_ReleaseContent(&held);
    EXPECT_EQ(call(script, u"ask"), "'alive'");
    KVL_ReleaseContent(&copy);
    EXPECT_EQ(call(script, u"ask"), "failed");
    EXPECT_EQ(KVL_GetError(host.handle())->code, 16u);
}

TEST_F(ContentInScript, TakesAClassNameForAnEmptyObjectOfThatClass)
{
    ASSERT_TRUE(
        host.compile("class A {}\n"
                     "function probe() { return kept.className + kept.isNull + kept.type }\n"));
    Record name, copy;
    KVL_InsertClassName(&name, u"A");
    KVL_CopyContent(&copy, &name);
    ASSERT_EQ(copy.tag, kvlClassName);
    ASSERT_EQ(set(script, u"kept", copy), kvlOk);
    EXPECT_EQ(call(script, u"probe"), "'A1object'");
}

TEST_F(ContentInScript, KeepsItsOwnCopyOfBorrowedBytes)
{
    uint8_t bytes[] = {1, 2};
    Record borrowed;
    KVL_InsertBufferRef(&borrowed, bytes, sizeof bytes);
    ASSERT_EQ(set(script, u"kept", borrowed), kvlOk);
    bytes[0] = 9;
    EXPECT_EQ(get(script, u"kept"), "<1 2>");
}

TEST_F(ContentInScript, CutsOffArraysThatAreNestedTooDeeply)
{
    ASSERT_TRUE(host.compile("dim i\nfor (i = 0, i < 100000, i++) {\n kept = (kept, 1)\n}\n"));
    ASSERT_TRUE(host.run());
    Record deep;
    ASSERT_EQ(KVL_GetProperty(script, u"kept", &deep, nullptr), kvlOk);
    int depth = 0;
    for (tContent* level = &deep; level->tag == kvlArray; level = level->data.array.elements)
        ++depth;
    EXPECT_GT(depth, 100);
    EXPECT_LE(depth, 1000);
}

} // namespace

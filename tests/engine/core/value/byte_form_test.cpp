#include "tests/engine/core/value/fixtures.h"

namespace {

const TDateTime moment(0x82C4'5678, 0x0102, DateZone::utc);

TBuffer serialized(const TValue& value)
{
    TBuffer bytes;
    EXPECT_TRUE(value.serialize(bytes));
    return bytes;
}

TEST(ByteForm, PacksArrays)
{
    const TValue numbers = list(1, true, int64_t{2}, 1.0, TValue(), list(3u), u"A", probe(4));
    EXPECT_EQ(toHex(numbers.toBuffer()),
              "00 00 00 01 01 00 00 00 00 00 00 00 02 "
              "00 00 00 00 00 00 F0 3F 00 00 00 03 FF FE 41 00 00 00 00 04");
    EXPECT_EQ(toHex(numbers.pack(false)),
              "01 00 00 00 01 02 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 F0 3F 00 00 00 03 FF FE 41 00 00 00 00 04");
    EXPECT_EQ(toHex(list(moment).pack(false)), "78 56 C4 82 02 01 00 00 02 00 00 00");
}

TEST(Serialisation, WritesAndReadsEveryType)
{
    const std::pair<TValue, const char*> cases[] = {
        {{}, "00"},
        {true, "01 01"},
        {-2, "02 FF FF FF FE"},
        {258u, "03 00 00 01 02"},
        {int64_t{-2}, "04 FF FF FF FF FF FF FF FE"},
        {1.0, "05 00 00 00 00 00 00 F0 3F"},
        {u"A", "06 04 00 00 00 FF FE 41 00"},
        {u"", "06 00 00 00 00"},
        {moment, "07 82 C4 56 78 00 00 01 02 02 00 00 00"},
        {probe(5, u"T"), "08 04 00 00 00 FF FE 54 00"},
        {TValue::ofType(Type::object), "08 00 00 00 00"},
        {list(), "0A 00 00 00 00"},
        {list(7), "0A 01 00 00 00 06 00 00 00 00 02 00 00 00 07"},
        {named(u"a", true), "0A 01 00 00 00 06 04 00 00 00 FF FE 61 00 01 01"},
        {fromHex("01 02"), "0B 02 00 00 00 01 02"},
    };
    for (const auto& [value, form] : cases) {
        SCOPED_TRACE(form);
        TBuffer bytes = fromHex("AA");
        ASSERT_TRUE(value.serialize(bytes));
        EXPECT_EQ(toHex(bytes), std::string("AA ") + form);

        const auto size = static_cast<int32_t>(bytes.size());
        TValue read;
        EXPECT_EQ(read.deserialize(bytes + fromHex("00"), 1), size - 1);
        EXPECT_EQ(show(read), show(value));
        for (int32_t cut = 0; cut < size; ++cut)
            EXPECT_EQ(TValue().deserialize(bytes.left(cut), 1), -1);
    }
}

TEST(Serialisation, WritesNoFlags)
{
    TValue unset = 5;
    unset.markUndefined();
    const std::pair<TValue, const char*> cases[] = {
        {strict(5), "02 00 00 00 05"},
        {unset, "02 00 00 00 05"},
        {strict(list(strict(u"A"))), "0A 01 00 00 00 06 00 00 00 00 06 04 00 00 00 FF FE 41 00"},
    };
    for (const auto& [value, form] : cases) {
        EXPECT_EQ(toHex(serialized(value)), form);
        TValue read;
        read.deserialize(serialized(value), 0);
        EXPECT_FALSE(read.isStrict() || read.isMarkedUndefined()) << form;
    }
}

TEST(Serialisation, ReadsWhatItDoesNotWrite)
{
    const struct {
        const char* form;
        int32_t used;
        const char* value;
    } cases[] = {
        {"0C 09 FF 02 00 00 00 01", 8, "int 1"},
        {"0C 0C", -1, "undef"},
        {"01 80", 2, "bool 1"},
        {"07 82 C4 56 78 00 00 01 02 02 AA BB CC 00", 13, "date 07.07.1996 00:00:00 GMT"},
        {"05 00 00 00 00 00 00 F0 FF", 9, "float -inf"},
        {"06 05 00 00 00 EF BB BF C3 A9", 10, "string é"},
        {"06 03 00 00 00 E9 00 41", 8, "string é"},
        {"0B FF FF FF FF 00", -1, "buffer "},
        {"0A 02 00 00 00 01 01 00 01 00 00", 11, "[1: undef, 0: undef]"},
        {"0A FF FF FF FF 00 01 01 00", -1, "[bool 1]"},
    };
    for (const auto& row : cases) {
        TValue read;
        EXPECT_EQ(read.deserialize(fromHex(row.form), 0), row.used) << row.form;
        EXPECT_EQ(show(read), row.value);
    }
    EXPECT_EQ(TValue().deserialize(fromHex("00"), -1), -1);
}

TEST(Serialisation, StopsAtTheNestingLimit)
{
    const TBuffer deepest = serialized(nested({}, TValue::maxNesting));
    EXPECT_TRUE(serialized(nested(7, 5000)) == deepest);
    EXPECT_EQ(TValue().deserialize(deepest, 0), static_cast<int32_t>(deepest.size()));
    EXPECT_EQ(TValue().deserialize(fromHex("0A 01 00 00 00 00") + deepest, 0), -1);
}

} // namespace

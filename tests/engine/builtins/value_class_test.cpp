/*
 * Pins down the properties and methods that script values offer for each type. A lookup by name
 * gives a set of rows indexed by type, while valueClass(type) presents the same members as a class
 * that can be listed and searched. The tests hold both views against one another: the totals of
 * the classes match the number of rows in the two tables here, and the getters are run to see that
 * they return the type their row declares. A member that is added, removed or retyped therefore
 * needs a change in the totals as well as in the tables.
 */
#include "engine/core/encoding.h"
#include "engine/object/model/value_members.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvane {
namespace {

using Type = TValueType;

// undef takes part as a type of its own: its class owns the members that the tables list under
// "any".
constexpr Type allTypes[] = {Type::undef,  Type::boolean, Type::int32,  Type::uint32,
                             Type::int64,  Type::real,    Type::string, Type::date,
                             Type::object, Type::array,   Type::buffer};

// Makes UTF-16 text comparable with narrow literals and readable in failure messages.
std::string narrow(std::u16string_view text)
{
    return toMultibyte(text).c_str();
}

TEST(ValueClass, ListsEveryMemberOnceAndInOrder)
{
    size_t properties = 0;
    size_t methods = 0;
    for (const Type type : allTypes) {
        IClass& described = valueClass(type);
        // The loop runs the same checks for many types, so the trace adds the class name to a
        // failure.
        SCOPED_TRACE(narrow(described.name()));
        // The order ignores case, which puts asUtcTime before asUTF8. is_sorted accepts equal
        // neighbours, so a member listed twice shows up in the totals below and not here.
        EXPECT_TRUE(
            std::ranges::is_sorted(described.ownProperties(), tLessIgnoringCase(), &tMember::name));
        EXPECT_TRUE(std::ranges::is_sorted(described.ownMethods(), tLessIgnoringCase(),
                                           &tMemberDecl::name));
        properties += described.ownProperties().size();
        methods += described.ownMethods().size();
    }
    // These are the row counts of the two tables in the next test. Own members are summed, so one
    // that belongs to "any" counts once, although other types offer it too.
    EXPECT_EQ(properties, 60u);
    EXPECT_EQ(methods, 31u);
    // 5 properties of the string itself (asMultibyte, asUnicode, asUTF8, char, length) and the 21
    // listed under "any".
    EXPECT_EQ(valueClass(Type::string).properties().size(), 26u);
    // Ten methods of the string itself, and dump from "any".
    EXPECT_EQ(valueClass(Type::string).methods().size(), 11u);
}

// Any type is written as "any". Each of these names the type it stands for.
Type typeNamed(std::string_view name)
{
    // The name is handled ahead of the search because "any" is how the tables spell undef when it
    // stands for the owner of a member.
    if (name == "any")
        return Type::undef;
    // The projection turns each candidate type into its script name, so the tables are checked
    // against the names that TValue itself gives out.
    const auto* found =
        std::ranges::find(allTypes, name, [](Type type) { return narrow(TValue::typeName(type)); });
    // A misspelt type in a table is reported here by name. The return below then falls back to
    // undef instead of reading past the end of the array.
    EXPECT_NE(found, std::end(allTypes)) << name;
    return found == std::end(allTypes) ? Type::undef : *found;
}

TEST(ValueClass, HoldsEveryRowThatScriptsRelyOn)
{
    struct tPropertyRow {
        std::u16string_view name;
        // The type that owns the property, not the type of its value; that one is in result.
        std::string_view type;
        std::string_view result;
        bool indexed;
        bool writable;
    };
    // A name may appear several times, once for each owner: "bit" has separate rows for int, uint
    // and int64. The name and the owner together identify a row.
    constexpr tPropertyRow properties[] = {
        {u"asArray", "any", "array", false, false},
        {u"asBool", "any", "bool", false, false},
        {u"asBuffer", "any", "buffer", false, false},
        {u"asDate", "any", "date", false, false},
        {u"asFloat", "any", "float", false, false},
        {u"asImage", "array", "buffer", false, false},
        {u"asInt", "any", "int", false, false},
        {u"asInt64", "any", "int64", false, false},
        {u"asLocalTime", "date", "date", false, false},
        {u"asMultibyte", "string", "buffer", false, false},
        {u"asString", "any", "string", false, false},
        {u"asUInt", "any", "uint", false, false},
        {u"asUnicode", "string", "buffer", false, false},
        {u"asUtcTime", "date", "date", false, false},
        {u"asUTF8", "string", "buffer", false, false},
        {u"back", "array", "undef", false, true},
        {u"begin", "array", "undef", false, true},
        {u"bit", "int", "bool", true, true},
        {u"bit", "uint", "bool", true, true},
        {u"bit", "int64", "bool", true, true},
        {u"byte", "buffer", "uint", true, true},
        {u"ceil", "float", "int", false, false},
        {u"char", "string", "uint", true, true},
        {u"className", "object", "string", false, false},
        {u"count", "array", "int", false, true},
        {u"day", "date", "int", false, true},
        {u"dayOfWeek", "date", "int", false, false},
        {u"daysInMonth", "date", "int", false, false},
        {u"daysInYear", "date", "int", false, false},
        {u"dword", "buffer", "uint", true, true},
        {u"dwordNet", "buffer", "uint", true, true},
        {u"floor", "float", "int", false, false},
        {u"hasValue", "any", "bool", false, false},
        {u"hour", "date", "int", false, true},
        {u"instanceId", "object", "string", false, false},
        {u"isArray", "any", "bool", false, false},
        {u"isBool", "any", "bool", false, false},
        {u"isBuffer", "any", "bool", false, false},
        {u"isDate", "any", "bool", false, false},
        {u"isEmpty", "any", "bool", false, false},
        {u"isNull", "any", "bool", false, false},
        {u"isNumber", "any", "bool", false, false},
        {u"isObject", "any", "bool", false, false},
        {u"isString", "any", "bool", false, false},
        {u"isUndef", "any", "bool", false, false},
        {u"isUtcTime", "date", "bool", false, false},
        {u"key", "array", "string", true, false},
        {u"length", "string", "int", false, true},
        {u"link", "object", "object", false, false},
        {u"minute", "date", "int", false, true},
        {u"month", "date", "int", false, true},
        {u"msecond", "date", "int", false, true},
        {u"now", "date", "date", false, false},
        {u"round", "float", "int", false, false},
        {u"second", "date", "int", false, true},
        {u"size", "buffer", "uint", false, true},
        {u"type", "any", "string", false, false},
        {u"word", "buffer", "uint", true, true},
        {u"wordNet", "buffer", "uint", true, true},
        {u"year", "date", "int", false, true},
    };
    for (const tPropertyRow& expected : properties) {
        // The name is looked up first, and the type then picks the row, which is null if there is
        // none.
        const tValuePropertyEntry* row = findValueProperty(expected.name)[typeNamed(expected.type)];
        // This has to be fatal, since the checks after it read through the pointer.
        ASSERT_TRUE(row) << narrow(expected.name) << " of " << expected.type;
        // Shows that the row belongs to the type asked for. Without this, "bit" of uint could be
        // answered with the row of int and still pass the other checks, as those two rows differ
        // in nothing else here.
        EXPECT_EQ(row->type, typeNamed(expected.type)) << narrow(expected.name);
        EXPECT_EQ(row->result, typeNamed(expected.result)) << narrow(expected.name);
        EXPECT_EQ(row->indexed, expected.indexed) << narrow(expected.name);
        // A property is writable exactly when its row has a setter.
        EXPECT_EQ(row->setter != nullptr, expected.writable) << narrow(expected.name);
    }

    struct tMethodRow {
        std::u16string_view name;
        std::string_view type;
        std::u16string_view signature;
        // "undef" covers two cases: a signature without a result, such as "()" of clear, and one
        // that ends in "as undef", such as that of call. The signature text is what tells them
        // apart.
        std::string_view result;
    };
    // Signatures are compared as whole strings, so spacing, parameter names and defaults such as
    // "=undef" are part of what is fixed. setformat is spelled in lower case for the same reason.
    constexpr tMethodRow methods[] = {
        {u"call", "object", u"( name as string, arguments, ... ) as undef", "undef"},
        {u"clear", "array", u"()", "undef"},
        {u"compare", "string", u"( value as string ) as bool", "bool"},
        {u"compareCase", "string", u"( value as string ) as bool", "bool"},
        {u"copyObject", "object", u"() as object", "object"},
        {u"daysTo", "date", u"( toDate as date ) as int", "int"},
        {u"dump", "any", u"() as string", "string"},
        {u"find", "string", u"( search as string, start as int=undef ) as int", "int"},
        {u"findCharSet", "string", u"( charSet as string, start as int=undef ) as int", "int"},
        {u"findReverse", "string", u"( search as string, start as int=undef ) as int", "int"},
        {u"format", "int", u"( numberFormat as string ) as string", "string"},
        {u"format", "uint", u"( numberFormat as string ) as string", "string"},
        {u"format", "int64", u"( numberFormat as string ) as string", "string"},
        {u"format", "float", u"( numberFormat as string ) as string", "string"},
        {u"format", "date", u"( dateFormat as string ) as string", "string"},
        {u"insert", "string", u"( pos as int, value as string )", "undef"},
        {u"insert", "array", u"( pos as undef, value as undef )", "undef"},
        {u"insert", "buffer", u"( pos as int, value as buffer )", "undef"},
        {u"isInside", "array", u"( pos as undef ) as bool", "bool"},
        {u"mid", "string", u"( pos as int, length as int=undef ) as string", "string"},
        {u"popBack", "array", u"()", "undef"},
        {u"propertyGet", "object", u"( name as string, index as undef=undef ) as undef", "undef"},
        {u"propertySet", "object",
         u"( name as string, value as undef, index as undef=undef ) as undef", "undef"},
        {u"pushBack", "array", u"( value as undef )", "undef"},
        {u"remove", "string", u"( pos as int, length as int=undef )", "undef"},
        {u"remove", "array", u"( pos as undef )", "undef"},
        {u"remove", "buffer", u"( pos as int, length as int=undef )", "undef"},
        {u"secsTo", "date", u"( toDate as date ) as int", "int"},
        {u"setformat", "date", u"( dateTime as string, dateFormat as string=undef )", "undef"},
        {u"split", "string", u"( charSet as string ) as array", "array"},
        {u"sprint", "string", u"( value as string, ... )", "undef"},
    };
    for (const tMethodRow& expected : methods) {
        // For a name with several owners, the type decides which signature is found: "insert"
        // takes a position of type int for strings and buffers, but of type undef for arrays.
        const tValueMethodEntry* row = findValueMethod(expected.name)[typeNamed(expected.type)];
        ASSERT_TRUE(row) << narrow(expected.name) << " of " << expected.type;
        EXPECT_EQ(row->type, typeNamed(expected.type)) << narrow(expected.name);
        EXPECT_EQ(narrow(row->signature), narrow(expected.signature)) << narrow(expected.name);
        EXPECT_EQ(row->result, typeNamed(expected.result)) << narrow(expected.name);
    }
}

TEST(ValueClass, NamesTheTypeThatEachGetterGives)
{
    for (const Type type : allTypes) {
        const TValue value = TValue::ofType(type);
        // properties() includes the members taken over from "any", so these getters run on a value
        // of every type in the list.
        for (const tMember& member : valueClass(type).properties()) {
            // The index is the type of the value and not the owner of the member. For a string,
            // "asArray" has no row of its own, so the lookup has to lead to the shared one.
            const tValuePropertyEntry* row = findValueProperty(member.name)[type];
            ASSERT_TRUE(row) << narrow(member.name);
            // An empty value has nothing at index 0, unless it is a number.
            const Type expected = row->indexed && !value.isNumeric() ? Type::undef : row->result;
            // Index 0 goes to getters without an index as well. For an empty string "char" gives
            // undef in place of its declared uint, whereas "bit" of a zero int still gives bool.
            EXPECT_EQ(row->getter(value, 0).value.type(), expected) << narrow(member.name);
        }
    }
}

TEST(ValueClass, DescribesMembersByName)
{
    IClass& integer = valueClass(Type::int32);
    // The search ignores case, but the text keeps the declared spelling. "const" marks a property
    // without a setter, and finding "type" at all shows that the search reaches the members of
    // "any".
    EXPECT_EQ(narrow(integer.findProperty(u"TYPE").value().text()), "const type as string");
    // The brackets mark an indexed property, and the missing "const" says that it can be written.
    EXPECT_EQ(narrow(integer.findProperty(u"bit").value().text()), "bit[] as bool");
    const tMemberDecl format = integer.findMethod(u"Format").value();
    EXPECT_EQ(narrow(format.text), "format( numberFormat as string ) as string");
    // The result is described as a member of its own, under the name "result".
    EXPECT_EQ(narrow(format.result.text()), "result as string");

    // "length" exists, but for strings and not for integers.
    EXPECT_FALSE(integer.findProperty(u"length"));
    EXPECT_FALSE(integer.findProperty(u""));
    // Properties and methods are searched apart: "bit" is known for this type, but as a property.
    EXPECT_FALSE(integer.findMethod(u"bit"));
}

} // namespace
} // namespace Korvane

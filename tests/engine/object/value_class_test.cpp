/*
 * Checks the classes that describe the built-in value types against the getters that serve their
 * members. It walks all the listed types to verify order, totals and result types, then looks up
 * single members of the integer class by name.
 */
#include "engine/core/encoding.h"
#include "engine/object/model/value_members.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvane {
namespace {

using Type = TValueType;

// The totals below are sums over this list, so a type added here changes them.
constexpr Type allTypes[] = {Type::undef,  Type::boolean, Type::int32,  Type::uint32,
                             Type::int64,  Type::real,    Type::string, Type::date,
                             Type::object, Type::array,   Type::buffer};

// The copy into std::string is made before the temporary that c_str points into is gone.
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
        SCOPED_TRACE(narrow(described.name()));
        // Equal neighbours pass a sorted check, so a member listed twice shows in the totals
        // instead.
        EXPECT_TRUE(
            std::ranges::is_sorted(described.ownProperties(), tLessIgnoringCase(), &tMember::name));
        EXPECT_TRUE(std::ranges::is_sorted(described.ownMethods(), tLessIgnoringCase(),
                                           &tMemberDecl::name));
        properties += described.ownProperties().size();
        methods += described.ownMethods().size();
    }
    EXPECT_EQ(properties, 60u);
    EXPECT_EQ(methods, 31u);
    EXPECT_EQ(valueClass(Type::string).properties().size(), 26u);
    EXPECT_EQ(valueClass(Type::string).methods().size(), 11u);
}

TEST(ValueClass, NamesTheTypeThatEachGetterGives)
{
    for (const Type type : allTypes) {
        const TValue value = TValue::ofType(type);
        for (const tMember& member : valueClass(type).properties()) {
            // One name has a row for each type that offers it, so the row must be picked by type.
            const tValuePropertyEntry* row = findValueProperty(member.name)[type];
            ASSERT_TRUE(row) << narrow(member.name);
            // An empty value has nothing at index 0, unless it is a number.
            const Type expected = row->indexed && !value.isNumeric() ? Type::undef : row->result;
            // Index 0 goes to every getter, indexed or not. Thus bit of an integer must give its
            // declared bool, while an indexed property of an empty string gives undef.
            EXPECT_EQ(row->getter(value, 0).value.type(), expected) << narrow(member.name);
        }
    }
}

TEST(ValueClass, DescribesMembersByName)
{
    IClass& integer = valueClass(Type::int32);
    // The search ignores case, and the text shows the name as it was declared.
    EXPECT_EQ(narrow(integer.findProperty(u"TYPE").value().text()), "const type as string");
    EXPECT_EQ(narrow(integer.findProperty(u"bit").value().text()), "bit[] as bool");
    const tMemberDecl format = integer.findMethod(u"Format").value();
    EXPECT_EQ(narrow(format.text), "format( numberFormat as string ) as string");
    EXPECT_EQ(narrow(format.result.text()), "result as string");

    EXPECT_FALSE(integer.findProperty(u"length"));
    EXPECT_FALSE(integer.findProperty(u""));
    // Bit is a property, and the search for methods does not find it.
    EXPECT_FALSE(integer.findMethod(u"bit"));
}

} // namespace
} // namespace Korvane

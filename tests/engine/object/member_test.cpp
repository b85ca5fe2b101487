/*
 * Pins the texts by which the object model describes errors, members and operator methods. The
 * tests share no state.
 */
#include "engine/object/model/member.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace Korvane {
namespace {

using platform::toUtf8;

TEST(ErrorText, EndsWithTheLastCodeThatHasOne)
{
    EXPECT_EQ(toUtf8(errorText(Error::ok)), "Ok");
    EXPECT_EQ(toUtf8(errorText(Error::propertySet)), "Property Set");
    EXPECT_EQ(toUtf8(errorText(Error::defaultTwice)), "Default used twice");
    // A code without a text gives an empty but terminated string, so reading its first character
    // is allowed.
    for (const uint32_t code : {57u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(*errorText(static_cast<Error>(code)).data(), 0) << code;
}

TEST(Member, DeclaresItselfByItsFlagsAndValue)
{
    using enum MemberFlag;
    // An array's text names the type of its default element, so 0.0 gives "samples[] as float".
    TArray floats;
    floats.setDefaultElement(0.0);

    // A value is printed where hasValue is set and the value is defined: max shows "= 10", red
    // hides its 1 and none has nothing to show.
    const std::pair<tMember, const char*> cases[] = {
        {{u"x"}, "x as undef"},
        {{u"max", 10, isPrivate | isStatic | constant | hasValue},
         "private static const max as int = 10"},
        {{u"red", 1, enumerated | constant}, "enum red as int"},
        {{u"none", {}, hasValue}, "none as undef"},
        {{u"rate", 5u, defaultMember | constructor | getter}, "rate as uint constructor default"},
        {{u"env", u"", indexed}, "env[] as string"},
        {{u"samples", floats}, "samples[] as float"},
        {{u"port", TValue::ofObject(nullptr, true, true, u"Stream")}, "port as Stream"},
    };
    for (const auto& [member, text] : cases)
        EXPECT_EQ(toUtf8(member.text()), text);
}

TEST(OperatorMethodName, FallsBackOnTheWordAndThenOnTheCharacters)
{
    // A word known for the operator wins over the one passed in.
    EXPECT_EQ(toUtf8(operatorMethodName(Operator::plus, u"ignored")), "operator_plus");
    EXPECT_EQ(toUtf8(operatorMethodName(Operator::inc)), "operator_increment");
    EXPECT_EQ(toUtf8(operatorMethodName(Operator{0x10005}, u"mod")), "operator_mod");
    EXPECT_EQ(toUtf8(operatorMethodName(Operator{'>'})), "operator_>");
    // Characters are packed with the first in the higher byte: 0x3E00 | 0x3D reads back as ">=".
    EXPECT_EQ(toUtf8(operatorMethodName(Operator{'>' << 8 | '='})), "operator_>=");
}

} // namespace
} // namespace Korvane

/*
 * Compiles small classes and compares the text that their members are listed with. The fixture
 * keeps one global object, which classWith resets and fills anew, so a class it returns is meant
 * to be used before the next call. Methods and property accessors are looked up by name, while
 * variables are read as a whole list.
 */
#include "engine/language/parser/parser.h"
#include "engine/language/program/global_object.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

// What debuggers and the COM server learn about a script's classes.
namespace {

using namespace Korvane;
using Lines = std::vector<std::string>;

class Listing : public testing::Test {
protected:
    IClass& classWith(const std::string& members)
    {
        global->reset();
        const TString text(platform::fromUtf8("const k = 4; class A {\n" + members + "\n}"));
        EXPECT_EQ(compile(*global->script(), text).code, Error::ok) << members;
        IClass* const declared = global->getClass()->findSubClass(u"A");
        // A failed EXPECT_EQ does not end the test, so the global class stands in where A is
        // missing and the reference stays valid.
        return declared ? *declared : *global->getClass();
    }

    const TUnknownPointerT<TObjectScriptGlobal> global = TObjectScriptGlobal::create();
};

TEST_F(Listing, AFunctionShowsItsModifiersParametersAndResult)
{
    // Constants are worked out: with k = 4, "a[k]" shows as a[4] and "k * 2" as 8. A default such
    // as "a + 1", which depends on another parameter, leaves nothing behind the "=". In calls the
    // name of an argument is dropped, so "n: 1 + 1" shows as 2, and "new a" takes the spelling of
    // the declared class.
    const std::pair<std::string, std::string> functions[] = {
        {"function f() {}", "()"},
        {"private static function f(a, b as A) {}", "private static (a as undef, b as A)"},
        {"event f(a[k] as int) as string", "event (a[4] as int) result as string"},
        {"function f(a[] default constructor) = 'x' {}",
         "(a as array constructor default) result as undef = x"},
        {"function f(a = k * 2, b = a + 1) {}", "(a as undef = 8, b as undef = )"},
        {"function f(a = this.g(x, n: 1 + 1).y[0]) {}", "(a as undef = this.g(x, 2).y[0])"},
        {"function f(a = new a(x = 1), b = g()) {}",
         "(a as undef = new A(x = 1), b as undef = g())"},
    };
    for (const auto& [source, text] : functions) {
        const std::optional<tMemberDecl> method = classWith(source).findMethod(u"f");
        ASSERT_TRUE(method) << source;
        EXPECT_EQ(platform::toUtf8(method->text), text);
    }
}

TEST_F(Listing, APropertyShowsItsFirstAccessor)
{
    // With get first the result is shown, with set first in the brackets it is not.
    const std::pair<std::string, std::string> properties[] = {
        {"property p as int { get {} set {} }", "property () result as int"},
        {"property p as int { set {} get {} }", "property ()"},
        {"private property set p as int {}", "private property () result as int"},
    };
    for (const auto& [source, text] : properties) {
        // Accessors are found as a method whose name is the property's behind "_property_".
        const std::optional<tMemberDecl> method = classWith(source).findMethod(u"_property_p");
        ASSERT_TRUE(method) << source;
        EXPECT_EQ(platform::toUtf8(method->text), text);
    }
}

TEST_F(Listing, VariablesComeInTheOrderOfTheirNames)
{
    IClass& listed = classWith("dim z, Y[] as int\n"
                               "private static const c = k + 1\n"
                               "enum E { one; two; }\n"
                               "property get p as string {}\n"
                               "dim z as int\n"
                               "{ dim local; }");
    Lines lines;
    for (const tMember& member : listed.properties())
        lines.push_back(std::to_string(member.position.line) +
                        platform::toUtf8(u" " + member.text()));
    // The order ignores case, or E and Y would come before c. The twice declared z is listed once,
    // with its later line, a property that has only get shows as const, and the variable of the
    // inner block is left out.
    EXPECT_EQ(lines,
              (Lines{"2 private static const c as int = 5", "3 enum E[] as int = one:0,two:1",
                     "4 const p as string", "1 Y[] as int", "5 z as undef"}));
}

} // namespace

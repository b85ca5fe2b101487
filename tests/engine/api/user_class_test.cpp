/*
 * Declares a host class named Gadget through the C API, then uses it from scripts and directly
 * from C++. Most tests declare members with function(), stored() or served(), pass a script to
 * run() and compare what it prints with the error code that may end it. Callbacks write to the
 * shared string heard, which shows what the engine passed and in which order. Properties have to
 * be declared before the object that is to have them is made.
 */
#include "tests/engine/api/record.h"
#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// The callbacks note what they are given, and answer the member's number.
std::string heard;

// Hands the arguments back as the result, and returns the number given in the declaration, so a
// test picks the callback's status when it declares the member. One argument arrives bare, several
// as an array, none as undef.
int echo(KVL_Object*, int answer, tContent* arguments, tContent* result)
{
    heard += "call " + show(*arguments) + "; ";
    KVL_CopyContent(result, arguments);
    return answer;
}

// Fills in a result whatever status it returns. With kvlNotHandled that text is not used, and the
// script sees the stored value instead.
int readMember(KVL_Object*, int answer, tContent* result, tContent* index)
{
    heard += "get " + show(*index) + "; ";
    KVL_InsertString(result, u"from host");
    return answer;
}

int writeMember(KVL_Object*, int answer, tContent* value, tContent* index)
{
    heard += "set " + show(*value) + " " + show(*index) + "; ";
    return answer;
}

class UserClass : public testing::Test {
protected:
    // The string is global and would otherwise still hold what an earlier test heard.
    UserClass() { heard.clear(); }

    // Takes the flags before the answer, while the API wants them the other way round.
    int function(const char16_t* name, unsigned flags = 0, int answer = kvlHandled,
                 KVL_FunctionCallback callback = echo, const char16_t* signature = nullptr)
    {
        return KVL_DeclareUserClassFunction(gadget, name, answer, flags, callback, signature);
    }

    // Has no callbacks, so the engine itself keeps the value, starting from the given default.
    int stored(const char16_t* name, unsigned flags, const Record& value)
    {
        return KVL_DeclareUserClassProperty(gadget, name, 0, flags, &value, nullptr, nullptr);
    }

    // The default of 5 shows through when the callbacks answer kvlNotHandled.
    void served(const char16_t* name, int answer, unsigned flags = 0)
    {
        KVL_DeclareUserClassProperty(gadget, name, answer, flags, Record(5).get(), readMember,
                                     writeMember);
    }

    // What a script with the Gadget g prints, and the error that ends it.
    std::string run(const std::string& text)
    {
        // The host's output grows from run to run, so this run's lines begin at the present size.
        // Lines printed before an error are kept in front of it.
        const size_t printed = host->output().size();
        KVL_ClearCompile(host->handle());
        const bool succeeded =
            host->compile("event printed(t)\nfunction print(v) { printed(string(v)) }\n"
                          "dim g = new Gadget()\n" +
                          text + "\n") &&
            host->run();
        std::string outcome;
        for (size_t i = printed; i < host->output().size(); ++i)
            outcome += host->output()[i] + ";";
        return succeeded ? outcome : outcome + "error " + std::to_string(host->error().code);
    }

    // Makes a Gadget without a script; the returned Record holds it.
    Record instance()
    {
        Record made;
        KVL_CreateInstance(KVL_UserClass(gadget), &made, nullptr, nullptr, nullptr);
        return made;
    }

    // Optional, so that a test can end the host before the fixture ends. It must stay above
    // gadget, whose initialiser uses it.
    std::optional<support::ScriptHost> host{std::in_place};
    KVL_Object* gadget = KVL_RegisterUserClass(host->handle(), u"Gadget");
};

TEST_F(UserClass, RefusesDeclarationsThatMakeNoSense)
{
    const auto withoutDefault = [&](unsigned flags) {
        return KVL_DeclareUserClassProperty(gadget, u"p", 0, flags, nullptr, nullptr, nullptr);
    };
    // Names are compared without regard to case, so this one is already taken by Gadget.
    EXPECT_EQ(KVL_RegisterUserClass(host->handle(), u"GADGET"), nullptr);
    EXPECT_EQ(function(u"f", kvlStatic | kvlEvent), kvlContradictoryFlags);
    EXPECT_EQ(function(u"f", kvlEvent), kvlEventWithCallback);
    // Here and in the next line two refusals could apply, which pins down the one reported: the
    // missing value before the missing type, and the missing type before the contradictory flags.
    EXPECT_EQ(withoutDefault(kvlConstantValue | kvlTyped), kvlValueWithoutDefault);
    EXPECT_EQ(withoutDefault(kvlTyped | kvlStatic | kvlDefaultProperty), kvlTypeWithoutDefault);
    EXPECT_EQ(withoutDefault(kvlStatic | kvlDefaultProperty), kvlContradictoryFlags);
    EXPECT_EQ(withoutDefault(kvlStatic | kvlConstructorProperty), kvlContradictoryFlags);
    // The empty listing proves that the refused declarations left no member behind.
    EXPECT_EQ(run("print(g.dump())"), "\nClass: Gadget\n===============\n;");
}

// Only added classes take a name for themselves; a script's own class of that name comes first.
TEST_F(UserClass, GivesWayToAScriptClassOfItsName)
{
    ASSERT_NE(KVL_RegisterUserClass(host->handle(), u"Shape"), nullptr);
    EXPECT_EQ(run("class Shape { function f() { return \"script\" } }\nprint((new Shape).f())"),
              "script;");
}

TEST_F(UserClass, ListsItsLatestDeclarations)
{
    function(u"b", kvlStatic);
    // Replaces b, since case does not count, and the listing shows the newer spelling, flags and
    // signature.
    function(u"B", kvlPrivate | kvlStatic, 0, echo, u"x, y");
    function(u"a");
    function(u"c", kvlEvent, 0, nullptr, u"(n) as int");
    stored(u"max", kvlStatic | kvlConstantValue, 9);
    stored(u"items", kvlIndexed | kvlDefaultProperty, u"");
    EXPECT_EQ(run("print(g.dump())"),
              "\nClass: Gadget\n===============\n"
              "a(...)\nprivate static B(x, y)\nevent c(n) as int\n\n"
              "items[] as string default\nstatic const max as int = 9\n\n;");
}

TEST_F(UserClass, TurnsRefusalsIntoErrors)
{
    function(u"fine");
    // Only the latest declaration of a name counts: with this one the call would be refused as
    // private, or as not served.
    function(u"PICKY", kvlPrivate, kvlNotHandled, nullptr);
    function(u"picky", 0, kvlWrongArguments);
    function(u"absent", 0, kvlNotHandled);
    function(u"broken", 0, 1);
    function(u"unserved", 0, 0, nullptr);
    function(u"hidden", kvlPrivate);
    served(u"refused", 1);
    stored(u"secret", kvlPrivate, 1);
    stored(u"fixed", kvlConstant, 1);
    stored(u"plain", 0, 1);

    // The declared answers become script errors: kvlWrongArguments gives 21, kvlNotHandled gives
    // 19 just like a missing callback or an unknown name, and the plain 1 of broken gives 51.
    // Reading and writing may differ: the private property gives 7 when read and 34 when written.
    const std::pair<const char*, int> cases[] = {
        {"g.picky()", 21},          {"g.absent()", 19},      {"g.broken()", 51},
        {"g.unserved()", 19},       {"g.missing()", 19},     {"g.hidden()", 34},
        {"Gadget.fine()", 50},      {"print(g.refused)", 7}, {"g.refused = 1", 51},
        {"print(g.secret)", 7},     {"g.secret = 1", 34},    {"g.fixed = 2", 10},
        {"print(Gadget.plain)", 7}, {"Gadget.plain = 1", 7}, {"g.missing = 1", 19},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(run(text), "error " + std::to_string(code)) << text;
}

TEST_F(UserClass, CallsBackWithArgumentsAndIndexes)
{
    function(u"f");
    function(u"s", kvlStatic);
    served(u"p", kvlHandled, kvlIndexed);
    EXPECT_EQ(run("g.f()\nprint(g.f(\"a\", 2)[0])\nprint(Gadget.s(3))\nprint(g.p)\ng.p[4] = 6"),
              "a;3;from host;");
    // The last "get 4" has no read of its own in the script: the assignment g.p[4] = 6 calls the
    // setter and then the getter for the same index.
    EXPECT_EQ(heard, "call undef; call [&'a', 2]; call 3; get undef; set 6 4; get 4; ");
}

TEST_F(UserClass, StoresWhatNoCallbackHandles)
{
    served(u"passed", kvlNotHandled);
    stored(u"typed", kvlTyped, 1);
    stored(u"list", 0, Record::list({1, 2}));
    stored(u"shared", kvlStatic, 10);
    // The typed property turns "12 apples" into 12. The list belongs to each object, so g has 7 at
    // index 1 and other still has 2, which makes 9, while the static 11 is seen through both.
    EXPECT_EQ(
        run("print(g.passed)\ng.passed = \"x\"\nprint(g.passed)\n"
            "g.typed = \"12 apples\"\nprint(g.typed)\n"
            "g.list[1] = 7\ng.shared = 11\n"
            "dim other = new Gadget()\nprint(g.list[1] + other.list[1])\nprint(other.shared)"),
        "5;x;12;9;11;");

    // Made before the next two declarations: it lacks the new property but does find the new
    // function.
    const Record early = instance();
    stored(u"late", 0, 1);
    function(u"later");
    EXPECT_EQ(get(early.data.object, u"late"), "failed");
    EXPECT_EQ(call(early.data.object, u"later", 1), "1");
    EXPECT_EQ(set(early.data.object, u"shared", 12), kvlOk);
    EXPECT_EQ(get(early.data.object, u"shared"), "12");
}

TEST_F(UserClass, HasAValueAConstructorAndOperators)
{
    stored(u"level", kvlDefaultProperty | kvlConstructorProperty, 1);
    function(u"operator_multiplication");
    // The 4 goes to level, so d + 1 is 5. The operator's callback echoes its operand, so d * 7 is
    // 7, not 28. Assigning 9 to d writes level and keeps the object. Made without an argument, g
    // prints an empty level and not the default of 1.
    EXPECT_EQ(run("dim d as Gadget = new Gadget(4)\nprint(d + 1)\nprint(d * 7)\n"
                  "d = 9\nprint(d.level)\nprint(g.level)"),
              "5;7;9;;");
}

TEST_F(UserClass, RaisesEventsAndIsInherited)
{
    function(u"changed", kvlEvent, 0, nullptr);
    function(u"f");
    stored(u"level", 0, 3);
    // The handler is found by its name, on_g_changed, and its result is that of the event: 1 + 1
    // is 2. The derived class calls the inherited f, which echoes level, so twice() gives 4 * 2.
    EXPECT_EQ(run("function on_g_changed(n) { return n + 1 }\nprint(g.changed(1))\n"
                  "dim h = new Gadget()\nh.changed(1)\n"
                  "function on_h_changed(n) { return missing }\n"
                  "class Better inherit Gadget {\n function twice() { return f(level) * 2 }\n}\n"
                  "dim b = new Better()\nb.level = 4\nprint(b.twice())"),
              "2;8;");
    // Nothing hears the event of an object that has no owner, and that is no error.
    EXPECT_EQ(call(instance().data.object, u"changed", 1), "undef");
}

TEST_F(UserClass, TellsTheHostOfEveryBeginningAndEnd)
{
    KVL_SetUserClassCookie(gadget, &heard);
    KVL_SetUserClassInstanceCallback(
        gadget,
        [](KVL_Object* object, tContent* arguments) -> int {
            // Holds and lets go of the object while it is still being made. An end set off by this
            // would show in heard.
            Record passing;
            KVL_InsertObject(&passing, object);
            // Set before the refusal below, because a refused object gets its end callback too,
            // and that reads and frees this string.
            KVL_SetUserObjectCookie(object, new std::string(show(*arguments)));
            // A string argument makes this 1, which refuses the object; other arguments give 0 and
            // let it be made.
            return arguments->tag == kvlString;
        },
        [](KVL_Object* object) {
            Record passing;
            KVL_InsertObject(&passing, object);
            const std::unique_ptr<std::string> name(
                static_cast<std::string*>(KVL_GetUserObjectCookie(object)));
            *static_cast<std::string*>(KVL_GetUserClassCookie(KVL_UserObjectStatic(object))) +=
                "end " + *name + "; ";
        });
    KVL_SetUserClassStaticCallback(gadget, [](KVL_Object*) { heard += "class ends"; });

    // Assigning 0 ends the Gadget that run() made without arguments, hence "end undef"; the
    // refused one follows.
    EXPECT_EQ(run("g = 0\ng = new Gadget(\"no\")"), "error 25");
    Record survivor;
    KVL_CreateInstance(KVL_UserClass(gadget), &survivor, Record(2).get(), nullptr, nullptr);
    // The surviving object keeps its class alive beyond the host, so "class ends" is heard only
    // after its release below.
    host.reset();
    EXPECT_EQ(heard, "end undef; end &'no'; ");
    KVL_ReleaseContent(&survivor);
    EXPECT_EQ(heard, "end undef; end &'no'; end 2; class ends");
}

TEST_F(UserClass, ACallbackMayDropItsObjectAndReplaceItself)
{
    // Static, because a lambda that is to become a plain callback pointer cannot capture a local
    // variable.
    static Record only;
    KVL_CopyContent(&only, instance().get());
    // Releases the record that held the object and redeclares the very property being read. The
    // object is still used after the release, so the engine has to hold it until the getter is
    // done.
    const KVL_GetterCallback saboteur = [](KVL_Object* object, int, tContent*, tContent*) -> int {
        KVL_ReleaseContent(&only);
        KVL_DeclareUserClassProperty(KVL_UserObjectStatic(object), u"P", 0, kvlStatic, nullptr,
                                     nullptr, nullptr);
        return kvlNotHandled;
    };
    KVL_DeclareUserClassProperty(gadget, u"p", 0, 0, nullptr, saboteur, nullptr);
    EXPECT_EQ(get(only.data.object, u"p"), "undef");
}

TEST(UnboundUserClass, LivesAsLongAsItIsHeld)
{
    // This test has no fixture to clear the string for it.
    heard.clear();
    Record held, made;
    KVL_Object* unbound = KVL_RegisterUserClass(KVL_NO_CONTEXT, u"Free");
    // No context owns this class, so this record is what keeps it once the instance has gone.
    KVL_InsertObject(&held, unbound);
    KVL_SetUserClassStaticCallback(unbound, [](KVL_Object*) { heard = "gone"; });
    ASSERT_EQ(KVL_CreateInstance(KVL_UserClass(unbound), &made, nullptr, nullptr, nullptr), kvlOk);
    EXPECT_EQ(KVL_UserObjectClass(KVL_UserObject(made.data.object)), KVL_UserClass(unbound));
    EXPECT_EQ(KVL_UserObjectStatic(unbound), unbound);

    KVL_ReleaseContent(&made);
    EXPECT_EQ(heard, "");
    KVL_ReleaseContent(&held);
    EXPECT_EQ(heard, "gone");
}

// As those of an extension are. ThreadSanitizer is the judge.
TEST_F(UserClass, IsSharedByThreads)
{
    // All declarations are made before the second thread starts; after that, both threads just
    // make objects and read them.
    stored(u"list", 0, Record::list({u"text"}));
    stored(u"name", kvlStatic | kvlConstantValue, u"fixed");
    const auto work = [&] {
        for (int round = 0; round < 1000; ++round) {
            const Record made = instance();
            ASSERT_EQ(get(made.data.object, u"list") + get(made.data.object, u"name"),
                      "['text']'fixed'");
        }
    };
    // Joins when the test body ends, before the fixture and its class go away.
    const std::jthread other(work);
    work();
}

} // namespace

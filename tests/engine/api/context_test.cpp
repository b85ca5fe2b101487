#include "tests/engine/api/record.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

namespace {

class Context : public testing::Test {
protected:
    ~Context() override { KVL_ReleaseContext(context); }

    void run(const char16_t* text)
    {
        ASSERT_EQ(KVL_Compile(context, text), kvlOk) << error();
        ASSERT_EQ(KVL_Call(script, nullptr), kvlOk) << error();
    }

    std::string error() const
    {
        const tErrorReport& report = *KVL_GetError(context);
        const std::string place =
            report.position.sourceId < 0 ? "" : " in line " + std::to_string(report.position.line);
        return std::to_string(report.code) + " " + platform::toUtf8(report.message) + place;
    }

    void listen(std::function<int(tContent& result)> newListener)
    {
        listener = std::move(newListener);
        const KVL_EventCallback forward = [](KVL_Context* context, const char16_t* name,
                                             tContent* arguments, tContent* result, void* cookie) {
            auto& self = *static_cast<Context*>(cookie);
            EXPECT_EQ(context, self.context);
            const int answer = self.listener(*result);
            self.heard += platform::toUtf8(name) + " " + show(*arguments) + "; ";
            return answer;
        };
        KVL_RegisterEventCallback(context, u"host", forward, this);
    }

    KVL_Context* context = KVL_CreateContext();
    KVL_Object* script = KVL_ContextObject(context);
    std::function<int(tContent& result)> listener;
    std::string heard;
};

TEST_F(Context, KeepsTheLastErrorUntilTheNextCompile)
{
    EXPECT_EQ(error(), "0 Ok");
    EXPECT_EQ(KVL_Compile(context, u"\nelse\n"), kvlFailed);
    EXPECT_EQ(error(), "30 Else without if in line 1");

    run(u"function good() { return 1 }\n\nfunction bad() { return missing }\n");
    EXPECT_EQ(error(), "0 Ok");
    Record result = u"untouched";
    EXPECT_EQ(KVL_CallFunction(script, u"bad", nullptr, &result), kvlFailed);
    EXPECT_EQ(show(result), "'untouched'");
    EXPECT_EQ(KVL_CallFunction(script, u"good", nullptr, nullptr), kvlOk);
    KVL_ClearCompile(context);
    EXPECT_EQ(error(), "7 Variable not found in line 2");
}

// Each name is a prefix of the next, so a name measured short or long calls the wrong function.
TEST_F(Context, CallsAFunctionByItsWholeName)
{
    run(u"function f() { return 1 }\nfunction fu() { return 2 }\nfunction fun() { return 3 }\n"
        u"function func() { return 4 }\nfunction funct() { return 5 }\n");
    std::string answers;
    for (const char16_t* name : {u"f", u"fu", u"fun", u"func", u"funct", u"functi"})
        answers += call(script, name) + " ";
    EXPECT_EQ(answers, "1 2 3 4 5 failed ");
}

TEST_F(Context, ReportsAFunctionThatIsMissing)
{
    run(u"class Tool {\n function use() { return other() }\n}\n"
        u"function viaTool() { return (new Tool).use() }\n");
    EXPECT_EQ(call(script, u"nothing"), "failed");
    EXPECT_EQ(error(), "19 Function not found");
    EXPECT_EQ(call(script, u"viaTool"), "failed");
    EXPECT_EQ(error(), "19 Function not found in line 1");
}

// The filter is asked again when the code runs, so that a host may narrow it after the compile.
TEST_F(Context, RefusesAClassThatTheFilterNoLongerAdmits)
{
    run(u"class A {\n static dim n = 1\n}\nfunction make() {\n return new A\n}\n"
        u"function count() { return A.n }\n");
    EXPECT_EQ(call(script, u"make") + call(script, u"count"), "A1");
    ASSERT_EQ(KVL_SetClassAccessFilter(context, u"-;A"), kvlOk);
    EXPECT_EQ(call(script, u"make"), "failed");
    EXPECT_EQ(error(), "26 Error finding class name in line 4");
    EXPECT_EQ(call(script, u"count"), "failed");
    EXPECT_EQ(error(), "7 Variable not found in line 6");
}

TEST_F(Context, CompilesAddUpUntilTheyAreCleared)
{
    const support::TempFolder folder;
    folder.write("sum.kvx", "function sum(a, b) { return a + b + count }\n");
    run(u"dim count = 0\ncount++\n");
    EXPECT_EQ(KVL_CompileFile(context, folder.widePath("none").c_str()), kvlFailed);
    EXPECT_EQ(error(), "45 Error opening include file");
    EXPECT_EQ(KVL_CompileFile(context, folder.widePath("sum").c_str()), kvlOk);
    EXPECT_EQ(KVL_Call(script, nullptr), kvlOk);
    EXPECT_EQ(call(script, u"SUM", Record::list({20, 21})), "42");

    KVL_Class* global = KVL_ObjectClass(script);
    EXPECT_EQ(KVL_IsFunction(global, u"sum"), kvlOk);
    KVL_ClearCompile(context);
    EXPECT_EQ(KVL_IsFunction(global, u"sum"), kvlNoSuchFunction);
    EXPECT_EQ(get(script, u"count"), "failed");
}

TEST_F(Context, BindsArgumentsAsAScriptsCallDoes)
{
    run(u"function one(a) { return a }\n"
        u"function two(a as int, b = \"default\") { return a, b }\n"
        u"private function hidden() { return 1 }\n");
    EXPECT_EQ(call(script, u"one", Record::list({1})), "[1]");
    EXPECT_EQ(call(script, u"one", Record::list({1, 2})), "[1, 2]");
    EXPECT_EQ(call(script, u"two"), "[0, 'default']");
    EXPECT_EQ(call(script, u"two", u"7"), "[7, 'default']");
    EXPECT_EQ(call(script, u"two", Record::list({7})), "[7, 'default']");
    EXPECT_EQ(call(script, u"two", Record::list({u"7", 8})), "[7, 8]");
    EXPECT_EQ(call(script, u"two", Record::list({7, 8, 9})), "[7, [8, 9]]");
    EXPECT_EQ(call(script, u"hidden"), "failed");
    EXPECT_EQ(KVL_GetError(context)->code, 34u);
}

// What the record held before is released, whatever the result is.
TEST_F(Context, PutsTheResultInPlaceOfWhatTheRecordHeld)
{
    run(u"function nothing() {\n}\nfunction yes() { return true }\nfunction number() { return 7 }\n"
        u"function unsigned() { return uint(7) }\nfunction wide() { return 7i64 }\n"
        u"function half() { return 0.5 }\nfunction word() { return \"w\" }\n");
    const std::pair<const char16_t*, std::string> results[] = {
        {u"nothing", "undef"}, {u"yes", "true"},      {u"number", "7"}, {u"unsigned", "7u"},
        {u"wide", "7L"},       {u"half", "0.500000"}, {u"word", "'w'"}};
    for (const auto& [function, expected] : results) {
        for (Record record : {Record(7), Record(u"held"), Record::list({1, u"held"})}) {
            ASSERT_EQ(KVL_CallFunction(script, function, nullptr, &record), kvlOk);
            EXPECT_EQ(show(record), expected);
        }
    }
}

TEST_F(Context, ReadsAndWritesProperties)
{
    run(u"dim n as int\ndim list = (1, 2)\nconst fixed = 1\n"
        u"property get broken { return missing }\n"
        u"dim cells = (10, 20)\nproperty cell {\n get { return cells[index] }\n"
        u" set { cells[index] = value }\n}\n");
    EXPECT_EQ(set(script, u"n", u"12"), kvlOk);
    EXPECT_EQ(set(script, u"list", u"x", 1), kvlOk);
    EXPECT_EQ(get(script, u"n") + get(script, u"list") + get(script, u"list", 0), "12[1, 'x']1");
    EXPECT_EQ(get(script, u"list", 9), "undef");

    // The accessors are given the host's index.
    EXPECT_EQ(set(script, u"cell", 3, 1), kvlOk);
    EXPECT_EQ(get(script, u"cell", 1) + get(script, u"cells"), "3[10, 3]");

    EXPECT_EQ(set(script, u"fixed", 2), kvlFailed);
    EXPECT_EQ(set(script, u"missing", 2), kvlFailed);
    Record result = u"untouched";
    EXPECT_EQ(KVL_GetProperty(script, u"broken", &result, nullptr), kvlFailed);
    EXPECT_EQ(show(result), "'untouched'");
}

TEST_F(Context, MakesInstancesThatHaveAnOwner)
{
    run(u"dim rung = 0\nfunction on_door_ring(n) { rung = n }\n"
        u"class House {\n class Bell {\n  static dim made = 0\n  dim tone constructor\n"
        u"  event ring(n)\n  function press() { ring(tone) }\n }\n}\n");
    EXPECT_EQ(KVL_GetClass(context, u"Bell"), nullptr);
    KVL_Class* bellClass = KVL_GetSubClass(KVL_GetClass(context, u"house"), u"Bell");
    Record bell;
    ASSERT_EQ(KVL_CreateInstance(bellClass, &bell, nullptr, script, u"door"), kvlOk);
    EXPECT_EQ(show(bell), "House.Bell");
    ASSERT_EQ(KVL_Call(bell.data.object, Record(440).get()), kvlOk);
    call(bell.data.object, u"press");
    EXPECT_EQ(get(script, u"rung"), "440");

    EXPECT_EQ(set(bell.data.object, u"made", 3), kvlOk);
    EXPECT_EQ(get(bell.data.object, u"made"), "3");

    KVL_ReleaseContext(std::exchange(context, nullptr));
    EXPECT_EQ(call(bell.data.object, u"press"), "failed");
    // The object keeps its class, though not the script.
    EXPECT_EQ(show(bell), "House.Bell");
    EXPECT_EQ(std::u16string_view(KVL_ClassName(KVL_ObjectClass(bell.data.object))), u"House.Bell");
}

TEST_F(Context, HeldObjectsOutliveTheirHolders)
{
    run(u"event ask()\nclass Tools {\n static dim uses = 4\n static function use() { return uses "
        u"}\n}\n"
        u"function tools() { return Tools }\n"
        u"class Job {\n dim steps = \"a\"\n function go() {\n  ask()\n  steps += \"b\"\n"
        u"  return steps\n }\n}\n");

    // A method goes on in its object after the host has dropped the last reference to it.
    auto job = std::make_unique<Record>();
    ASSERT_EQ(
        KVL_CreateInstance(KVL_GetClass(context, u"Job"), job.get(), nullptr, script, nullptr),
        kvlOk);
    KVL_Object* const object = job->data.object;
    ASSERT_EQ(KVL_Call(object, nullptr), kvlOk);
    listen([&](tContent&) {
        job.reset();
        return 0;
    });
    EXPECT_EQ(call(object, u"go"), "'ab'");

    // A class that the host holds is not freed with the compiled code.
    Record tools;
    ASSERT_EQ(KVL_CallFunction(script, u"tools", nullptr, &tools), kvlOk);
    EXPECT_EQ(call(tools.data.object, u"use"), "4");
    KVL_ClearCompile(context);
    EXPECT_EQ(call(tools.data.object, u"use"), "failed");
    EXPECT_EQ(get(tools.data.object, u"uses"), "failed");
}

TEST_F(Context, HandsEventsToTheHost)
{
    run(u"event ask(a, b)\ndim text = \"kept\" + 1\nfunction go() { return ask(text, 2) }\n");
    EXPECT_EQ(call(script, u"go"), "undef");

    listen([&](tContent& result) {
        set(script, u"text", 0);
        KVL_InsertStringRef(&result, u"answer");
        return 0;
    });
    EXPECT_EQ(call(script, u"go"), "'answer'");
    EXPECT_EQ(heard, "on_host_ask [&'kept1', 2]; ");
}

TEST_F(Context, ARefusedEventStopsTheScriptWithoutAnError)
{
    run(u"event ask()\nfunction go() {\n ask()\n ask()\n}\n");
    listen([](tContent& result) {
        KVL_InsertString(&result, u"released unread");
        return 3;
    });
    EXPECT_EQ(call(script, u"go"), "failed");
    EXPECT_EQ(heard, "on_host_ask undef; ");
    EXPECT_EQ(error(), "0 Ok");
}

TEST_F(Context, ACallbackMayClearOrReleaseIt)
{
    const char16_t* text = u"event ask(n)\nfunction go(n) {\n ask(n)\n ask(0)\n}\n";
    run(text);
    listen([&](tContent&) {
        KVL_ClearCompile(context);
        return 0;
    });
    EXPECT_EQ(call(script, u"go", 1), "failed");

    run(text);
    listen([&](tContent&) {
        KVL_ReleaseContext(std::exchange(context, nullptr));
        return 0;
    });
    EXPECT_EQ(call(script, u"go", 2), "failed");
    EXPECT_EQ(heard, "on_host_ask 1; on_host_ask 2; ");
}

// What it adds runs from the next call on; the run in progress goes on unharmed.
TEST_F(Context, ACallbackMayCompileMore)
{
    run(u"event ask()\nask()\ndim after = 2\n");
    listen([&](tContent&) {
        std::u16string text = u"function late() { return extra199 }\n";
        for (int i = 0; i < 200; ++i)
            text += u"dim extra" + platform::fromUtf8(std::to_string(i)) + u" = " +
                    platform::fromUtf8(std::to_string(i)) + u"\n";
        EXPECT_EQ(KVL_Compile(context, text.c_str()), kvlOk) << error();
        return 0;
    });
    ASSERT_EQ(KVL_Call(script, nullptr), kvlOk) << error();
    EXPECT_EQ(get(script, u"after") + get(script, u"extra0"), "2failed");

    listen([](tContent&) { return 0; });
    ASSERT_EQ(KVL_Call(script, nullptr), kvlOk) << error();
    EXPECT_EQ(call(script, u"late"), "199");
}

// An object of the class "global" runs the top level for itself, and grows as more is compiled.
TEST_F(Context, MakesInstancesOfTheTopLevel)
{
    run(u"dim a = 1\nfunction twice() { return a * 2 }\n");
    Record copy;
    ASSERT_EQ(KVL_CreateInstance(KVL_ObjectClass(script), &copy, nullptr, script, nullptr), kvlOk);
    ASSERT_EQ(KVL_Call(copy.data.object, nullptr), kvlOk) << error();
    EXPECT_EQ(set(copy.data.object, u"a", 5), kvlOk);
    EXPECT_EQ(call(copy.data.object, u"twice") + call(script, u"twice"), "102");

    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"dim extra" + platform::fromUtf8(std::to_string(i)) + u" = " +
                platform::fromUtf8(std::to_string(i)) + u"\n";
    ASSERT_EQ(KVL_Compile(context, text.c_str()), kvlOk) << error();
    EXPECT_EQ(get(copy.data.object, u"a") + get(copy.data.object, u"extra199"), "5failed");
    ASSERT_EQ(KVL_Call(copy.data.object, nullptr), kvlOk) << error();
    EXPECT_EQ(get(copy.data.object, u"a") + get(copy.data.object, u"extra199"), "1199");
}

// The rerun makes the global variables anew while a method of the old object is still running.
TEST_F(Context, ACallbackMayRunTheTopLevelAgain)
{
    run(u"event ask()\nclass A {\n dim n = 1\n function f() {\n  ask()\n  n++\n  return n\n }\n}\n"
        u"dim a = new A\nfunction go() { return a.f() + a.n }\n");
    listen([&](tContent&) { return KVL_Call(script, nullptr); });
    EXPECT_EQ(call(script, u"go"), "3");
}

// Its events are dropped once the context of the owner has gone.
TEST_F(Context, AnOwnerInAnotherContextMayGoFirst)
{
    run(u"class Bell {\n event ring(n)\n function press() { ring(5); return 'pressed' }\n}\n");
    KVL_Context* other = KVL_CreateContext();
    KVL_Object* otherScript = KVL_ContextObject(other);
    ASSERT_EQ(KVL_Compile(other, u"dim rung = 0\nfunction on_door_ring(n) { rung = n }\n"), kvlOk);
    ASSERT_EQ(KVL_Call(otherScript, nullptr), kvlOk);
    Record bell;
    ASSERT_EQ(
        KVL_CreateInstance(KVL_GetClass(context, u"Bell"), &bell, nullptr, otherScript, u"door"),
        kvlOk);
    ASSERT_EQ(KVL_Call(bell.data.object, nullptr), kvlOk);
    EXPECT_EQ(call(bell.data.object, u"press"), "'pressed'");
    EXPECT_EQ(get(otherScript, u"rung"), "5");
    KVL_ReleaseContext(other);
    EXPECT_EQ(call(bell.data.object, u"press"), "'pressed'");
}

// Names that were missing at the first calls are found once a later compile has added them.
TEST_F(Context, FindsWhatALaterCompileAdds)
{
    run(u"class A {\n function m() { return assist() + x }\n}\ndim a = new A\nfunction f() { "
        u"return g() }\nfunction h() { return y }\nfunction k() { return a.m() }\n");
    EXPECT_EQ(call(script, u"f"), "failed");
    EXPECT_EQ(call(script, u"h"), "failed");
    EXPECT_EQ(call(script, u"k"), "failed");
    run(u"function g() { return 'g' }\ndim y = 'y'\nfunction assist() { return 'h' }\ndim x = "
        u"'x'\n");
    EXPECT_EQ(call(script, u"f"), "'g'");
    EXPECT_EQ(call(script, u"h"), "'y'");
    EXPECT_EQ(call(script, u"k"), "'hx'");
}

// An object runs in its own script, wherever it is used; once that script has gone it is missing.
TEST_F(Context, LendsObjectsToAnotherContext)
{
    run(u"class Bell {\n dim n = 2\n function press() { n++; return n }\n"
        u" property tone {\n  get { return n * 10 }\n  set { n = value }\n }\n}\n"
        u"dim bell = new Bell\nfunction rung() { return bell.n }\n");
    KVL_Context* other = KVL_CreateContext();
    KVL_Object* otherScript = KVL_ContextObject(other);
    ASSERT_EQ(KVL_Compile(other, u"dim lent\nfunction use() { return lent.press() }\n"
                                 u"function tune() { lent.tone = 4; return lent.tone }\n"),
              kvlOk);
    ASSERT_EQ(KVL_Call(otherScript, nullptr), kvlOk);
    Record bell;
    ASSERT_EQ(KVL_GetProperty(script, u"bell", &bell, nullptr), kvlOk);
    ASSERT_EQ(set(otherScript, u"lent", bell), kvlOk);
    EXPECT_EQ(call(otherScript, u"use"), "3");
    EXPECT_EQ(call(otherScript, u"tune"), "40");
    EXPECT_EQ(call(script, u"rung"), "4");

    KVL_ReleaseContext(std::exchange(context, nullptr));
    EXPECT_EQ(call(otherScript, u"use"), "failed");
    EXPECT_EQ(KVL_GetError(other)->code, 16u);
    KVL_ReleaseContext(other);
}

TEST_F(Context, SurvivesEndlessRecursionThroughTheHost)
{
    run(u"event ask()\nfunction go() { ask() }\nfunction one() { return 1 }\n");
    listen([&](tContent&) {
        KVL_CallFunction(script, u"go", nullptr, nullptr);
        return 0;
    });
    EXPECT_EQ(call(script, u"go"), "failed");
    EXPECT_EQ(KVL_GetError(context)->code, 51u);
    EXPECT_EQ(call(script, u"one"), "1");
}

// A callback that throws stands in for memory running out in the middle of a script.
TEST_F(Context, SurvivesAnException)
{
    if (sizeof(void*) == 4)
        GTEST_SKIP() << "In 32-bit code no exception can pass from one module to another";
    run(u"event ask()\nfunction go() { ask() }\nfunction one() { return 1 }\n");
    listen([](tContent&) -> int { throw std::runtime_error("from the host"); });
    EXPECT_EQ(call(script, u"go"), "failed");
    EXPECT_EQ(call(script, u"one"), "1");
}

TEST_F(Context, ImportsWhatIsListedAndAllowed)
{
    const std::string listing = platform::toUtf8(KVL_GetBuiltInClasses());
    EXPECT_NE(listing.find("sys.Stream\r\nsys.Timer\r\n"), std::string::npos) << listing;
    // A line that stands for a whole kind ends in a bare line feed, and so does PHP's other one.
    EXPECT_NE(listing.find("php.*\nphp.phpGlobals\n"), std::string::npos) << listing;
    for (size_t start = 0, end = 0; start < listing.size(); start = end + 1) {
        end = listing.find('\n', start);
        const std::string line = listing.substr(start, end - start);
        const bool isBare = line.ends_with(".*") || line == "php.phpGlobals";
        EXPECT_EQ(line.ends_with('\r'), !isBare) << line;
    }
    EXPECT_EQ(KVL_SetClassAccessFilter(context, u"sys;Math"), kvlOk);
    EXPECT_EQ(KVL_Compile(context, u"import sys.File\n"), kvlFailed);
    EXPECT_EQ(error(), "41 Import class not found in line 0");
    run(u"import sys.Math\n");

    Record instance = 1;
    EXPECT_EQ(
        KVL_CreateInstance(KVL_GetClass(context, u"Math"), &instance, nullptr, nullptr, nullptr),
        kvlFailed);
    EXPECT_EQ(show(instance), "null");
}

// A listed name takes the mode in front of it; one that is not listed, the opposite of the last.
TEST_F(Context, FiltersByTheModeOfTheLastSwitch)
{
    const struct {
        const char16_t* filter;
        std::string answers;
    } filters[] = {
        {u"SYS;timer", "0 41 41"},
        {u"-;File", "0 41 0"},
        {u"+;sys;Timer;-;File", "0 41 0"},
        {u"-;sys", "40 40 40"},
    };
    for (const auto& [filter, answers] : filters) {
        ASSERT_EQ(KVL_SetClassAccessFilter(context, filter), kvlOk);
        std::string seen;
        for (const char16_t* import :
             {u"import sys.Timer", u"import sys.File", u"import sys.Dir"}) {
            KVL_Compile(context, import);
            seen += (seen.empty() ? "" : " ") + std::to_string(KVL_GetError(context)->code);
        }
        EXPECT_EQ(seen, answers) << platform::toUtf8(filter);
    }
}

TEST_F(Context, RefusesNull)
{
    Record record;
    KVL_Class* global = KVL_ObjectClass(script);
    const int answers[] = {
        KVL_Compile(nullptr, u""),
        KVL_Compile(KVL_NO_CONTEXT, u""),
        KVL_Compile(context, nullptr),
        KVL_CompileFile(context, nullptr),
        KVL_SetClassAccessFilter(nullptr, u""),
        KVL_SetupDebugServer(nullptr, nullptr),
        KVL_Call(nullptr, nullptr),
        KVL_CallFunction(script, nullptr, nullptr, nullptr),
        KVL_GetProperty(script, nullptr, nullptr, nullptr),
        KVL_SetProperty(script, nullptr, nullptr, nullptr),
        KVL_IsFunction(nullptr, u""),
        KVL_IsFunction(global, nullptr),
        KVL_CreateInstance(nullptr, &record, nullptr, nullptr, nullptr),
        KVL_CreateInstance(global, nullptr, nullptr, nullptr, nullptr),
        KVL_ConvertVariant(kvlInt, nullptr),
        KVL_DeclareUserClassFunction(script, u"f", 0, 0, nullptr, nullptr),
        KVL_DeclareUserClassProperty(nullptr, u"p", 0, 0, nullptr, nullptr, nullptr),
        KVL_SetUserClassCookie(nullptr, nullptr),
        KVL_SetUserObjectCookie(script, nullptr),
    };
    for (const int& answer : answers)
        EXPECT_EQ(answer, kvlNullArgument) << "number " << &answer - answers;

    const void* handles[] = {
        KVL_ContextObject(nullptr),
        KVL_GetError(nullptr),
        KVL_GetClass(nullptr, u""),
        KVL_GetClass(context, nullptr),
        KVL_ClassName(nullptr),
        KVL_RegisterUserClass(nullptr, u"C"),
        KVL_RegisterUserClass(context, nullptr),
        KVL_UserClass(nullptr),
        KVL_UserObjectStatic(nullptr),
        KVL_GetUserClassCookie(script),
        KVL_GetUserObjectCookie(nullptr),
    };
    for (const void*& handle : handles)
        EXPECT_EQ(handle, nullptr) << "number " << &handle - handles;

    KVL_Initialize(nullptr);
    KVL_ReleaseContent(nullptr);
    KVL_CopyContent(&record, nullptr);
    KVL_AssignContent(nullptr, &record);
    KVL_ClearCompile(nullptr);
    KVL_RegisterEventCallback(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(KVL_SetupDebugServer(context, nullptr), kvlOk);
}

// The sanitizers judge this one for leaks and races.
TEST(Contexts, ComeAndGoOnSeveralThreads)
{
    const auto work = [] {
        for (int round = 0; round < 5000; ++round) {
            KVL_Context* context = KVL_CreateContext();
            KVL_Object* script = KVL_ContextObject(context);
            KVL_Compile(context, u"import sys.File\nclass Box {\n dim item = \"a\" + 1\n}\n"
                                 u"dim all = (new Box(), new File())\n");
            KVL_Call(script, nullptr);
            const std::string all = get(script, u"all");
            KVL_ReleaseContext(context);
            ASSERT_EQ(all, "[Box, File]");
        }
    };
    const std::jthread other(work);
    work();
}

} // namespace

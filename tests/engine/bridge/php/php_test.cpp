/*
 * Runs small scripts that use PHP and compares their output, errors and exit codes. The fixture
 * puts a prelude before each script, runs it with the command-line runner in a temporary folder
 * and joins the results into one string. Tests in which PHP must remember something from one
 * script to the next create script hosts in the test's own process instead, because PHP's state
 * lasts as long as the process. The last test starts the runner where PHP cannot be found.
 */
#include "tests/support/files.h"
#include "tests/support/posix/command.h"
#include "tests/support/script/script_host.h"
#include "tests/support/script/script_suite.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

const support::ScriptSuite manual("PhpManual", "docs/bridges/php.md");

// Each script runs in a process of its own, as a host would run it, with PHP's code beside it.
class PhpBridge : public testing::Test {
protected:
    // The exit code, what was printed and logged, and the errors. After a fatal error PHP leaves
    // its memory to the end of the process.
    std::string run(const std::string& script, bool isFatal = false)
    {
        folder.write("fixture.php",
                     support::readFile(KORVANE_SOURCE_DIR "/tests/engine/bridge/php/fixture.php"));
        folder.write("main.kvx", "import php.phpGlobals\nimport sys.App\n"
                                 "function show(value) { App.print(\"%1\\n\", value) }\n"
                                 "phpGlobals.spl_autoload(\"fixture\")\n" +
                                     script);
        const support::CurrentFolder current(folder.path());
        std::vector<std::string> command{KORVANE_BINARY_DIR "/kvxrun", "main.kvx"};
        if (isFatal) {
            // The env command goes in front of the runner and sets the leak checker's options for
            // that process alone. Its summary of suppressions is turned off because it would mix
            // with the compared output.
            command.insert(command.begin(),
                           {"env", "LSAN_OPTIONS=suppressions=" KORVANE_SOURCE_DIR
                                   "/tests/engine/bridge/php/fatal.supp:print_suppressions=0"});
        }
        const auto result = support::run(command);
        // The runner's place of an error is enough; its own tests check the line that it shows.
        const std::string place = result.errors.substr(0, result.errors.find('\n') + 1);
        // A clean run gives "0|output|". Where the errors have no line break, find gives npos,
        // npos + 1 wraps to 0 and the place is empty.
        return std::to_string(result.exitCode) + "|" + result.output + "|" + place;
    }

    const support::TempFolder folder;
};

TEST_F(PhpBridge, CallsFunctionsMethodsAndStaticMethods)
{
    // Class names ignore case, as in PHP, and className gives PHP's own spelling. An array as the
    // only argument is spread out: when becomes the date for the constructor, and pattern becomes
    // sprintf("%s!", "y"), which gives "y!". 2024-03-01 is a Friday, hence 5 for the format "N".
    // The shelf's farewell comes after everything the script prints, when its last reference has
    // gone.
    EXPECT_EQ(run("import php.DateTime\nimport php.arrayobject\nimport php.ARRAYOBJECT\n"
                  "dim bag = new arrayobject()\n"
                  "show(bag.className)\n"
                  "show(phpGlobals.strtoupper(\"abc\"))\n"
                  "show(phpGlobals.crc32(\"The quick brown fox jumped over the lazy dog.\"))\n"
                  "dim s = phpGlobals.shelf(\"top\")\n"
                  "show(s.put(7))\n"
                  "show(s.twice(21))\n"
                  "show(s.anything(1, 2))\n"
                  "show(DateTime.createFromFormat(\"Y-m-d\", \"2024-02-29\").format(\"l\"))\n"
                  "dim day = new DateTime(\"2024-02-29\")\n"
                  "show(day.format(\"D\"))\n"
                  // Named elements of the argument list count in their order as the others.
                  "dim when[]\n"
                  "when[\"at\"] = \"2024-03-01\"\n"
                  "dim form[]\n"
                  "form[\"f\"] = \"N\"\n"
                  "dim march = new DateTime(when)\n"
                  "show(march.format(form))\n"
                  "dim pattern[]\n"
                  "pattern[0] = \"%s!\"\n"
                  "pattern[\"what\"] = \"y\"\n"
                  "show(phpGlobals.sprintf(pattern))\n"),
              "0|ArrayObject\nABC\n2191738434\n1\n42\nanything2\nThursday\nThu\n5\ny!\n"
              "shelf top gone\n|");
}

// Only PHP's own classes are found, and the two of the bridge make no objects. What PHP has not got
// is missing, and only an object has properties.
TEST_F(PhpBridge, AnswersForWhatPhpHasNot)
{
    // The column points at the member after the dot, as 12 in phpGlobals.nowhere, or at new.
    // Assigning to a class gives error 16, a missing function 19, and a PHP constant read through
    // phpGlobals 7, since it is no variable there. A missing class fails at its import, so nothing
    // of that script runs.
    const std::pair<std::string, std::string> cases[] = {
        {"import php.Nowhere\n", "1||main.kvx:5:1: Import class not found (error 41)\n"},
        {"import php.phpResource\n"
         "dim f = phpGlobals.fopen(\"fixture.php\", \"r\")\n"
         "show(f.className)\n"
         "dim r = new phpResource()\n",
         "1|phpResource\n|main.kvx:8:9: Error creating new object (error 25)\n"},
        {"dim g = new phpGlobals()\n", "1||main.kvx:5:9: Error creating new object (error 25)\n"},
        {"phpGlobals.nowhere()\n", "1||main.kvx:5:12: Function not found (error 19)\n"},
        {"import php.DateTime\ndim d = new DateTime()\nd.nowhere()\n",
         "1||main.kvx:7:3: Function not found (error 19)\n"},
        {"phpGlobals.x = 1\n", "1||main.kvx:5:12: Missing object (error 16)\n"},
        {"import php.ArrayObject\nArrayObject.x = 1\n",
         "1||main.kvx:6:13: Missing object (error 16)\n"},
        {"show(phpGlobals.PHP_VERSION)\n", "1||main.kvx:5:17: Variable not found (error 7)\n"},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(run(script), expected) << script;
}

TEST_F(PhpBridge, ReadsConstantsAndProperties)
{
    // Class constants can be read from the class or from an object. A missing property does not
    // stop the script: it gives an undefined value, and PHP's warning is logged before the 1 that
    // isUndef prints. An enum case gives its value and leads to the other cases, and Wild turns
    // out to be the case Spades.
    EXPECT_EQ(run("import php.ArrayObject\n"
                  "dim s = phpGlobals.shelf(\"top\")\n"
                  "show(ArrayObject.ARRAY_AS_PROPS)\n"
                  "show(s.SIZE)\n"
                  "s.label = \"low\"\n"
                  "show(s.label)\n"
                  "show(s.missing.isUndef)\n"
                  "dim h = phpGlobals.hearts()\n"
                  "show(h.value)\n"
                  "show(h.Spades.value)\n"
                  "show(phpGlobals.describe(h.Wild))\n"),
              "0|2\n3\nlow\n\nWarning: Undefined property: Shelf::$missing in Unknown on line 0\n"
              "1\nH\nS\n\\Suit::Spades\nshelf low gone\n|");
}

// An array keeps integer keys as positions and fills gaps with undefined values: keys 0 and 2 take
// three places, and "a", "-1" and "100000" become names, so the count is 6. An array that contains
// itself gets an undefined value at that place, and nesting stops at 256 of the 300 levels with an
// undefined value, so neither can make the conversion endless.
TEST_F(PhpBridge, PassesArraysBothWays)
{
    // Numbers may change their type on the way to PHP: the unsigned 0xFFFFFFFF arrives as -1, and
    // the int64 5000000000 as a float. A text given the character 8364 arrives empty, and one with
    // a zero character at 1 ends before it. A string that PHP made keeps its zero both ways, so
    // both lengths are 5. A date arrives as text.
    EXPECT_EQ(
        run("dim u as uint = 0xFFFFFFFF\n"
            "dim big as int64 = 5000000000.0\n"
            "dim one[]\n"
            "one[0] = 10, \"x\", true\n"
            "show(phpGlobals.describe(one))\n"
            "show(phpGlobals.describe(u))\n"
            "show(phpGlobals.describe(big))\n"
            "dim euro = \"ab\"\n"
            "euro.char[0] = 8364\n"
            "show(phpGlobals.describe(euro))\n"
            "dim cut = \"abc\"\n"
            "cut.char[1] = 0\n"
            "show(phpGlobals.describe(cut))\n"
            "show(phpGlobals.sprintf(\"ab%cde\", 0).size)\n"
            "show(phpGlobals.strlen(phpGlobals.sprintf(\"ab%cde\", 0)))\n"
            "dim when as date\n"
            "when.setformat(\"2020-12-24 18:30\", \"YYYY-MM-DD HH:mm\")\n"
            "show(phpGlobals.describe(when))\n"
            // Integer keys come first, and those that cannot be positions become names.
            "dim k = phpGlobals.keys()\n"
            "show(k.count)\n"
            "show(k[0])\n"
            "show(k[1].isUndef)\n"
            "show(k[2])\n"
            "show(k[\"a\"])\n"
            "show(k[\"-1\"])\n"
            "show(k[\"100000\"])\n"
            "dim h = phpGlobals.holdingItself()\n"
            "show(h.count)\n"
            "show(h[1].isUndef)\n"
            "dim d = phpGlobals.nested(300)\n"
            "dim depth = 0\n"
            "while (d.isArray) {\n  d = d[0]\n  depth++\n}\n"
            "show(depth)\n"
            "show(d.isUndef)\n"),
        "0|array (\n  0 => 10,\n  1 => 'x',\n  2 => true,\n)\n-1\n5000000000.0\n''\n'a'\n5\n5\n"
        "'24.12.2020 18:30:00'\n6\n"
        "zero\n1\ntwo\nA\nneg\nfar\n2\n1\n256\n1\n|");
}

TEST_F(PhpBridge, PassesObjectsAndResourcesBothWays)
{
    // An object or resource passed twice must reach PHP as one and the same, not as two wrappers
    // that differ. App.print is used without show because the line that fgets returns brings its
    // own line break.
    EXPECT_EQ(run("dim s = phpGlobals.shelf(\"top\")\n"
                  "show(phpGlobals.same(s, s))\n"
                  "dim f = phpGlobals.fopen(\"fixture.php\", \"r\")\n"
                  "show(phpGlobals.get_resource_type(f))\n"
                  "show(phpGlobals.same(f, f))\n"
                  "App.print(phpGlobals.fgets(f))\n"),
              "0|1\nstream\n1\n<?php\nshelf top gone\n|");
}

TEST_F(PhpBridge, LetsPhpUseTheScriptsObjects)
{
    // PHP works on the script's own object, not on a copy: the total that add keeps in n is still
    // 6 when the script reads it afterwards.
    EXPECT_EQ(run("class Counter {\n"
                  "  dim n = 0\n"
                  "  dim zero = 0\n"
                  "  function add(k) {\n"
                  "    n = n + k\n"
                  "    return n\n"
                  "  }\n"
                  "}\n"
                  "dim c = new Counter()\n"
                  "show(phpGlobals.visit(c))\n"
                  "show(c.n)\n"),
              "0|6 true false true true false Counter\n6\n|");
}

// A script object that comes back from PHP is no object of PHP's class of the same name, which
// keeps its constants.
TEST_F(PhpBridge, KeepsTheScriptsClassesApartFromPhps)
{
    // The last line asks for SIZE again after PHP's own Shelf has been used, so that what was
    // found for one class cannot answer for the other.
    EXPECT_EQ(run("class Shelf {\n  dim SIZE = \"mine\"\n}\n"
                  "dim mine = phpGlobals.back(new Shelf())\n"
                  "show(mine.SIZE)\n"
                  "dim real = phpGlobals.shelf(\"top\")\n"
                  "show(real.SIZE)\n"
                  "show(phpGlobals.back(new Shelf()).SIZE)\n"),
              "0|mine\n3\nmine\nshelf top gone\n|");
}

// PHP's own handlers serve what the script object does not: printing, comparing, converting and
// copying, where an object that gives no copy throws.
TEST_F(PhpBridge, LetsPhpPrintCompareAndCopyTheScriptsObjects)
{
    // The changed copy holds 9 while the original and c.n stay at 1, so a copy has members of its
    // own. App gives no copy, and the message of the error comes back as the value of the call.
    EXPECT_EQ(run("class Counter {\n  dim n = 1\n}\n"
                  "dim c = new Counter()\n"
                  "show(phpGlobals.handle(c))\n"
                  "dim k = phpGlobals.copied(c)\n"
                  "show(k[0])\n"
                  "show(k[1])\n"
                  "show(c.n)\n"
                  "show(phpGlobals.copied(App))\n"),
              "0|array (\n  0 => true,\n  1 => true,\n  2 => true,\n  3 => 'Error',\n)\n1\n9\n1\n"
              "An object of class App cannot be copied\n|");
}

// A script called by PHP calls PHP in turn. What fails there fails the script's method, and what is
// fatal there ends the outer call too.
TEST_F(PhpBridge, EntersPhpAgainFromWhatPhpCalls)
{
    const std::string classes = "class Echoer {\n  function shout(t) {\n    App.print(\"mid \")\n"
                                "    return phpGlobals.strtoupper(t)\n  }\n}\n"
                                "class Failer {\n  function shout(t) {\n"
                                "    return phpGlobals.fail()\n  }\n}\n"
                                "class Stopper {\n  function shout(t) {\n"
                                "    return phpGlobals.trigger_error(\"halt\", 256)\n  }\n}\n";
    // What PHP and the script print must come out in the order in which it was printed, across the
    // nested calls.
    EXPECT_EQ(run(classes + "show(phpGlobals.relay(new Echoer()))\n"), "0|in mid out 'X'\n|");

    // The exception ends only the inner method. PHP's relay gets NULL from it and carries on to
    // its "out", and the script ends with 0.
    const std::string failed = run(classes + "show(phpGlobals.relay(new Failer()))\n");
    EXPECT_TRUE(failed.starts_with("0|in \nWarning: Uncaught RuntimeException: out of shelves"))
        << failed;
    EXPECT_TRUE(failed.ends_with("out NULL\n|")) << failed;

    // Here relay never reaches its "out". The error is placed at the script's outer call, not
    // inside shout.
    const std::string stopped = run(classes + "show(phpGlobals.relay(new Stopper()))\n", true);
    EXPECT_TRUE(stopped.starts_with("1|in \nFatal error: halt in ")) << stopped;
    EXPECT_TRUE(stopped.ends_with("|main.kvx:21:17: Function arguments mismatch (error 21)\n"))
        << stopped;
}

TEST_F(PhpBridge, LogsWhatPhpPrints)
{
    // The format ends in a zero byte, which must pass through the log. The expected string needs
    // its length, 23, because a plain C string would end at that byte, after 12 characters.
    EXPECT_EQ(run("App.print(\"before \")\n"
                  "phpGlobals.printf(\"%s-%d%c\", \"a\", 5, 0)\n"
                  "App.print(\" after \")\n"
                  "show(phpGlobals.last())\n"),
              std::string("0|before a-5\0 after 2\n|", 23));
}

// The host goes on, and the message is in the log.
TEST_F(PhpBridge, MakesAnErrorOfAnExceptionOrExit)
{
    const std::string thrown = run("phpGlobals.fail()\n");
    EXPECT_TRUE(thrown.starts_with("1|\nWarning: Uncaught RuntimeException: out of shelves in "))
        << thrown;
    EXPECT_TRUE(thrown.ends_with("|main.kvx:5:12: Function arguments mismatch (error 21)\n"));
    // An exit in PHP ends neither the process nor the host; it logs its text and fails the call
    // like an exception.
    EXPECT_EQ(run("phpGlobals.leave()\n"),
              "1|leaving\n|main.kvx:5:12: Function arguments mismatch (error 21)\n");
    // An exception in a constructor gives the error for creating objects, 25, instead of 21.
    const std::string refused = run("import php.DateTime\ndim d = new DateTime(\"no date\")\n");
    EXPECT_TRUE(refused.starts_with("1|\nWarning: Uncaught Exception: ")) << refused;
    EXPECT_NE(refused.find("Failed to parse time string (no date)"), std::string::npos);
    EXPECT_TRUE(refused.ends_with("|main.kvx:6:9: Error creating new object (error 25)\n"));

    // PHP code can also run, and throw, when a property is read or written. Both become error 7 at
    // the property's name, with the exception in the log.
    const std::string unread = run("dim s = phpGlobals.sealed()\nshow(s.lid)\n");
    EXPECT_NE(unread.find("Uncaught LogicException: no lid"), std::string::npos) << unread;
    EXPECT_TRUE(unread.ends_with("|main.kvx:6:8: Variable not found (error 7)\n"));
    const std::string unwritten = run("dim s = phpGlobals.sealed()\ns.lid = 1\n");
    EXPECT_NE(unwritten.find("Uncaught LogicException: sealed"), std::string::npos) << unwritten;
    EXPECT_TRUE(unwritten.ends_with("|main.kvx:6:3: Variable not found (error 7)\n"));
}

TEST_F(PhpBridge, EndsCleanlyWithWrappersAlive)
{
    // At the end PHP's shelf still holds a script object and a file while the script holds the
    // shelf, so references cross in both directions. The shelf's farewell shows that PHP still
    // destroys it in order.
    EXPECT_EQ(run("class Item {\n  dim name = \"box\"\n}\n"
                  "dim s = phpGlobals.shelf(\"kept\")\n"
                  "dim f = phpGlobals.fopen(\"fixture.php\", \"r\")\n"
                  "s.put(new Item())\n"
                  "s.put(f)\n"
                  "show(s.items[0].name)\n"),
              "0|box\nshelf kept gone\n|");
}

// PHP keeps what it is given after the script has ended, and a new class of the same name is
// another class to PHP.
TEST_F(PhpBridge, ForgetsTheObjectsOfAScriptThatHasEnded)
{
    // Called with an object, keep stores and returns it; called without one, it returns what it
    // stored before. That static variable outlives the script, so both hosts below must share this
    // process.
    folder.write("keeper.php",
                 "<?php\nfunction keep($o = null) { static $kept; return $kept = $o ?? $kept; }\n"
                 "function grown($o) { return var_export([$o->size, $o->grow()], true); }\n"
                 "function shrunk($o) { return $o->shrink(); }\n");
    const support::CurrentFolder current(folder.path());
    const std::string box = "import php.phpGlobals\nclass Box {\n  dim size = 3\n"
                            "  function grow() {\n    size = size + 1\n    return size\n  }\n}\n";
    {
        // The inner block destroys this host while PHP still keeps its Box. Reading size gives 3
        // and grow then returns 4, so the object does work until then.
        support::ScriptHost first;
        ASSERT_TRUE(first.compile(box + "phpGlobals.spl_autoload(\"keeper\")\n"
                                        "print(phpGlobals.grown(phpGlobals.keep(new Box())))\n"));
        ASSERT_TRUE(first.run());
        EXPECT_EQ(first.output(), std::vector<std::string>{"array (\n  0 => 3,\n  1 => 4,\n)"});
    }
    // The kept Box answers NULL for its property and its method now that its script is gone. The
    // new Box has shrink, which the old one lacked, so the 1 shows that PHP does not take it for
    // the old class.
    support::ScriptHost second;
    ASSERT_TRUE(second.compile("import php.phpGlobals\nclass Box {\n  function shrink() {\n"
                               "    return 1\n  }\n}\n"
                               "print(phpGlobals.grown(phpGlobals.keep()))\n"
                               "print(phpGlobals.shrunk(new Box()))\n"));
    ASSERT_TRUE(second.run());
    EXPECT_EQ(second.output(),
              (std::vector<std::string>{"array (\n  0 => NULL,\n  1 => NULL,\n)", "1"}));
}

// Finding a class may run PHP code, which fails as a call does: the class is not found.
TEST_F(PhpBridge, FindsNoClassWhoseLoaderFails)
{
    // The loader gives each name its own outcome: Thrown throws, Left exits and Made defines the
    // class. Other names are left alone.
    folder.write("loader.php", "<?php\nspl_autoload_register(function ($name) {\n"
                               "    if ($name == 'Thrown') throw new Exception('no class');\n"
                               "    if ($name == 'Left') exit(2);\n"
                               "    if ($name == 'Made') eval('class Made { const N = 4; }');\n"
                               "});\n");
    const support::CurrentFolder current(folder.path());
    {
        // An import looks for its class while the script compiles, so a script that registers the
        // loader must have run before. The loader then stays for the hosts that follow.
        support::ScriptHost loading;
        ASSERT_TRUE(
            loading.compile("import php.phpGlobals\nphpGlobals.spl_autoload(\"loader\")\n"));
        ASSERT_TRUE(loading.run());
    }
    for (const char* name : {"Thrown", "Left"}) {
        support::ScriptHost failing;
        EXPECT_FALSE(failing.compile("import php." + std::string(name) + "\n")) << name;
        EXPECT_EQ(failing.error().code, 41u) << name;
    }
    // Neither the exception nor the exit has ended PHP: the same loader now gives Made, and
    // ordinary calls work.
    support::ScriptHost found;
    ASSERT_TRUE(found.compile("import php.phpGlobals\nimport php.Made\nprint(Made.N)\n"
                              "print(phpGlobals.strtoupper(\"on\"))\n"));
    ASSERT_TRUE(found.run());
    EXPECT_EQ(found.output(), (std::vector<std::string>{"4", "ON"}));
}

// PHP is hidden from the program's view of the file system, as on a machine without it.
TEST_F(PhpBridge, LeavesTheEngineWorkingWithoutPhp)
{
    folder.write("php.kvx", "import php.phpGlobals\n");
    folder.write("plain.kvx", "import sys.App\nApp.print(\"still here\")\n");
    const support::CurrentFolder current(folder.path());
    // An empty file system with only the system library folder bound into it is laid over
    // /usr/lib, so the runner finds its libraries but not libphp.so. The second mount needs
    // --rbind, since a plain bind would leave out the folder mounted inside. With set -e a failed
    // step ends the script, and the "!" turns the expected failure of php.kvx into exit code 0.
    const std::string hidePhp =
        "set -e; empty=$(mktemp -d); mount -t tmpfs none \"$empty\"; "
        "mkdir \"$empty/x86_64-linux-gnu\"; "
        "mount --bind /usr/lib/x86_64-linux-gnu \"$empty/x86_64-linux-gnu\"; "
        "mount --rbind \"$empty\" /usr/lib; test ! -e /usr/lib/libphp.so; "
        "\"$0\" plain.kvx; ! \"$0\" php.kvx";
    // The new user and mount namespaces allow mounting without real root rights and keep the
    // mounts from the rest of the machine. The argument after the shell script becomes its $0, the
    // path of the runner.
    const auto result = support::run({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                                      hidePhp, KORVANE_BINARY_DIR "/kvxrun"});
    // The errors are compared in full here, with the source line and its marker, unlike in run.
    EXPECT_EQ(std::to_string(result.exitCode) + "|" + result.output + "|" + result.errors,
              "0|still here|php.kvx:1:1: Import class not found (error 41)\n"
              "import php.phpGlobals\n^~~~~~\n");
}

} // namespace

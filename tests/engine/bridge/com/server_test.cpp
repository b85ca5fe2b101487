// The library as an in-process server: registered by regsvr32, used by VBScript under cscript and
// by this program, and unregistered again without a trace.

#include "platform/encoding.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <olectl.h>

#include <filesystem>

namespace {

using namespace std::literals;

// What a finished program left behind. An exit code of ~0u stands for a program that could not be
// started.
struct tOutcome {
    DWORD exitCode;
    std::string output;
};

// Runs a program of the system and gathers what it prints. The output goes through a file, since
// a service that the program starts may inherit the handle and hold a pipe open for good.
tOutcome runProgram(std::u16string commandLine, const std::string& outputFile)
{
    // The handle must be inheritable, or the program could not write to it; CreateProcessW gets
    // TRUE for the same reason.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE output =
        CreateFileW(reinterpret_cast<const wchar_t*>(platform::fromUtf8(outputFile).c_str()),
                    GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, which is why runProgram takes its own copy
    // of the string.
    const bool started =
        CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr,
                       TRUE, 0, nullptr, nullptr, &startup, &process);
    // The program has its own copy of the handle by now, so this one is closed whether or not the
    // start succeeded.
    CloseHandle(output);
    if (!started)
        return {~0u, "cannot start"};
    tOutcome outcome = {~0u, ""};
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Read after the program has ended, so that its output is complete. Without the carriage
    // returns, the tests can compare with plain line ends.
    outcome.output = support::readFile(outputFile);
    std::erase(outcome.output, '\r');
    return outcome;
}

// Three classes under four names: Clock has both a name and a CLSID, Alarm just a name, and Bare
// just a CLSID. The fault in Alarm shows when an object is made, not when the script is compiled,
// so registration succeeds with it.
constexpr char companion[] = R"(
class Clock {
  dim hours as int = 12
  dim minutes as int = 0
  const zone = "UTC"
  property get text { return hours + ":" + minutes }
  function advance(by) {
    minutes += by
    return text
  }
  function add(a, b) { return a + b }
  function describe(items) { return items.count + " " + items[1] }
  function twin() {
    dim other = new Clock
    other.hours = hours + 1
    return other
  }
  function fail() { return missing }
  dim last = ""
  property slot {
    get { return "got " + index }
    set { last = index + "=" + value }
  }
}
export Clock com.Clock
export Clock "com.{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C01}"

class Alarm {
  dim broken = missing
}
export Alarm com.Alarm

class Bare {}
export Bare "com.{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C02}"
)";

// The CLSID that the script above gives to Clock, as a number; bareId is that of Bare. Both must
// follow a change in the script.
constexpr CLSID clockId = {
    0x6F1D63A8, 0x5AB1, 0x4F69, {0xA8, 0x7B, 0x2E, 0x2C, 0x8A, 0x1B, 0x7C, 0x01}};
constexpr CLSID bareId = {
    0x6F1D63A8, 0x5AB1, 0x4F69, {0xA8, 0x7B, 0x2E, 0x2C, 0x8A, 0x1B, 0x7C, 0x02}};

// The tests look here for the CLSID values that registration records, and add false ones for the
// removal to cope with.
constexpr char16_t uninstallKey[] =
    u"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KorvaneDLL_ui";

// Each test gets its own copy of the library with a script beside it. Registration covers the
// whole machine, so these tests need the rights to write there and must not run at the same time.
class ComServer : public testing::Test {
protected:
    ComServer()
    {
        // The script lies in the same folder as the copy, so a test changes what is exported by
        // writing script.kvx again.
        std::filesystem::copy_file(platform::fromUtf8(KORVANE_BINARY_DIR "/KorvaneDll.dll"),
                                   folder.widePath("KorvaneDll.dll"));
        folder.write("script.kvx", companion);
    }

    // The programs share one output file, which each run starts afresh, so they have to run one
    // after another.
    tOutcome run(std::u16string commandLine) const
    {
        return runProgram(std::move(commandLine), folder.path("output.txt"));
    }

    // With /s no message box waits for a click. Empty options register the library, and "/u"
    // removes it.
    tOutcome regsvr32(std::u16string_view options)
    {
        return run(u"regsvr32 /s " + std::u16string(options) + u" \"" + library + u"\"");
    }

    // Without //nologo the banner of cscript would come before the output that the tests compare.
    tOutcome cscript(std::string_view program)
    {
        return run(u"cscript //nologo \"" + folder.widePath(folder.write("test.vbs", program)) +
                   u"\"");
    }

    tOutcome reg(std::u16string_view arguments) { return run(u"reg " + std::u16string(arguments)); }

    // All that registration may touch, as text.
    std::string registry()
    {
        std::string all;
        // The whole text is compared, so a change by another program below these keys between two
        // calls shows as a difference too.
        for (const char* key : {"HKLM\\SOFTWARE\\Classes", "HKLM\\SOFTWARE\\Microsoft"}) {
            const std::string file = folder.path("export.reg");
            EXPECT_EQ(run(u"reg export " + platform::fromUtf8(key) + u" \"" +
                          platform::fromUtf8(file) + u"\" /y")
                          .exitCode,
                      0u);
            // The export is UTF-16, which a failure would show badly.
            const std::string units = support::readFile(file);
            // The file is read as bytes, two for each unit of UTF-16, hence the half size.
            all += platform::toUtf8(std::u16string_view(
                reinterpret_cast<const char16_t*>(units.data()), units.size() / 2));
        }
        return all;
    }

    const support::TempFolder folder;
    // Has to stay below folder, since members are initialized in the order of their declaration
    // and this one asks folder for its path.
    const std::u16string library = folder.widePath("KorvaneDll.dll");
};

TEST_F(ComServer, RegistersTheExportedClassesAndRemovesExactlyThat)
{
    // Taken before registering, as the state to which the removal must lead back.
    const std::string before = registry();
    ASSERT_EQ(regsvr32({}).exitCode, 0u);

    const std::string progId =
        reg(u"query HKLM\\SOFTWARE\\Classes\\KorvaneDLL.Clock\\CLSID").output;
    EXPECT_NE(progId.find("{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C01}"), std::string::npos) << progId;
    const std::string server = reg(u"query HKLM\\SOFTWARE\\Classes\\CLSID\\"
                                   u"{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C01}\\InProcServer32")
                                   .output;
    EXPECT_NE(server.find("KorvaneDll.dll"), std::string::npos) << server;
    // A class without a name has no ProgID, and one without a CLSID gets a new one.
    EXPECT_NE(reg(u"query HKLM\\SOFTWARE\\Classes\\CLSID\\"
                  u"{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C02}\\ProgID")
                  .exitCode,
              0u);
    // The script gives Alarm no CLSID, so the test can ask only whether there is one, not which.
    EXPECT_EQ(reg(u"query HKLM\\SOFTWARE\\Classes\\KorvaneDLL.Alarm\\CLSID").exitCode, 0u);
    // Each class is numbered by the place of its first name among all the names.
    const std::string record = reg(u"query "s + uninstallKey).output;
    // Four names belong to three classes, so one of the places 0 to 3 has no value. That place is
    // 2 here.
    for (const char* value : {"CLSID0", "CLSID1", "CLSID3"})
        EXPECT_NE(record.find(value), std::string::npos) << record;
    EXPECT_EQ(record.find("CLSID2"), std::string::npos) << record;

    // Shows that registry() sees the registration at all; otherwise the comparison at the end
    // would prove nothing.
    EXPECT_NE(registry(), before);

    // Records that are not ours lead nowhere.
    for (const char16_t* value : {u"/v CLSID7 /d \"\"", u"/v CLSID8 /d \\", u"/v CLSID9 /d {"})
        reg(u"add "s + uninstallKey + u" /t REG_SZ /f " + value);
    // The false records must neither stop the removal nor outlast it, since the registry has to be
    // equal to what it was before they were added.
    ASSERT_EQ(regsvr32(u"/u").exitCode, 0u);
    EXPECT_EQ(registry(), before);
}

TEST_F(ComServer, ServesVBScript)
{
    ASSERT_EQ(regsvr32({}).exitCode, 0u);
    // The clock goes from 7:0 to 7:5 and 7:10 in two calls, which shows that VBScript talks to one
    // lasting object. The variable by arrives by reference, unlike the plain numbers. The twin has
    // 7 + 1 = 8 hours.
    const tOutcome outcome = cscript(R"(
        Set clock = CreateObject("KorvaneDLL.Clock")
        WScript.Echo TypeName(clock), clock.hours, clock.zone
        clock.hours = 7
        by = 5
        WScript.Echo clock.advance(by), clock.advance(by), clock.text
        WScript.Echo clock.add(2, 3), clock.add("a", "b"), clock.add(1.5, by)
        WScript.Echo clock.describe(Array(1, "two", 3.5))
        clock.slot(2) = "x"
        WScript.Echo clock.last, clock.slot(3)
        Set other = clock.twin()
        WScript.Echo TypeName(other), other.hours
        On Error Resume Next
        clock.fail
        WScript.Echo Hex(Err.Number), Err.Description
        Err.Clear
        clock.nothing
        WScript.Echo Err.Number
        Err.Clear
        Set alarm = CreateObject("KorvaneDLL.Alarm")
        WScript.Echo Err.Number
    )");
    // An error in the script arrives as 80004005, which is E_FAIL, with its text. VBScript itself
    // reports 438 for an unknown member and 429 for an object that could not be made.
    EXPECT_EQ(outcome.output, "Clock 12 UTC\n"
                              "7:5 7:10 7:10\n"
                              "5 ab 6.5\n"
                              "3 two\n"
                              "2=x got 3\n"
                              "Clock 8\n"
                              "80004005 Variable not found\n"
                              "438\n"
                              "429\n");
    regsvr32(u"/u");
}

// A text from the registry that is empty, or names a key that is not ours, would lead to a key
// above ours. These childless keys come first there, where deleting one level would take them.
TEST_F(ComServer, UnregisteringTouchesNothingButItsOwnKeys)
{
    const std::u16string classes = u"HKLM\\SOFTWARE\\Classes\\";
    const std::u16string clsids = classes + u"CLSID\\";
    for (const std::u16string& victim : {classes + u"!first", clsids + u"!first"})
        ASSERT_EQ(reg(u"add " + victim + u" /f").exitCode, 0u);
    // Taken after the two keys are added, so the loss of either one shows as a difference.
    const std::string before = registry();

    ASSERT_EQ(regsvr32({}).exitCode, 0u);
    reg(u"add "s + uninstallKey + u" /v CLSID7 /t REG_SZ /d \"\" /f");
    // With its ProgID emptied, Clock no longer leads to its named key. Bare gets a ProgID with
    // nothing behind the dot, though it was registered without one.
    reg(u"add " + clsids + u"{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C01}\\ProgID /ve /d \"\" /f");
    reg(u"add " + clsids + u"{6F1D63A8-5AB1-4F69-A87B-2E2C8A1B7C02}\\ProgID /ve /d KorvaneDLL. /f");
    ASSERT_EQ(regsvr32(u"/u").exitCode, 0u);
    // Only the ProgID that could no longer be found is left.
    EXPECT_EQ(reg(u"delete " + classes + u"KorvaneDLL.Clock /f").exitCode, 0u);
    EXPECT_EQ(registry(), before);
}

TEST_F(ComServer, AScriptThatDoesNotCompileRegistersNothingAndRemovesNothing)
{
    ASSERT_EQ(regsvr32({}).exitCode, 0u);
    const std::string registered = registry();
    // The class and its export are correct and the last line is not, so the test shows that
    // nothing is registered from the part before the error.
    folder.write("script.kvx", "class Broken {}\nexport Broken com.Broken\ndim = 1\n");
    EXPECT_NE(regsvr32({}).exitCode, 0u);
    EXPECT_EQ(registry(), registered);
    EXPECT_NE(reg(u"query HKLM\\SOFTWARE\\Classes\\KorvaneDLL.Broken").exitCode, 0u);
    regsvr32(u"/u");
}

// A client that asks for the interface by number, as compiled programs do.
class InProcess : public ComServer {
protected:
    // The base has already laid out the library and the script, which regsvr32 needs. CoInitialize
    // has to come before the first object is made.
    InProcess()
    {
        regsvr32({});
        CoInitialize(nullptr);
    }

    ~InProcess() override
    {
        // Lets COM unload the library from this process before its registration is removed.
        CoUninitialize();
        regsvr32(u"/u");
    }

    // T has to be the interface that iid names, since the pointer is cast unchecked. On failure
    // the result is null, which the tests check before going on.
    template <typename T>
    static T* make(REFCLSID id, REFIID iid)
    {
        void* made = nullptr;
        EXPECT_EQ(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, iid, &made), S_OK);
        return static_cast<T*>(made);
    }

    // A null BSTR counts as an empty text.
    static std::string textOf(const wchar_t* text)
    {
        return platform::toUtf8(text ? reinterpret_cast<const char16_t*>(text) : u"");
    }

    static std::string nameOf(ITypeInfo& type, MEMBERID id)
    {
        BSTR name = nullptr;
        // When the lookup fails, name stays null, which SysFreeString accepts.
        const HRESULT outcome = type.GetDocumentation(id, &name, nullptr, nullptr, nullptr);
        const std::string text = outcome == S_OK ? textOf(name) : "none";
        SysFreeString(name);
        return text;
    }

    // Asks the library that COM has loaded into this process, without adding a reference to it as
    // LoadLibrary would. S_OK means that nothing is held any more.
    HRESULT canUnload() const
    {
        const auto answer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(asWide(library)), "DllCanUnloadNow")));
        return answer ? answer() : E_NOTIMPL;
    }

    // On Windows wchar_t has 16 bits like char16_t. The result points into text and lasts no
    // longer than it.
    static const wchar_t* asWide(const std::u16string& text)
    {
        return reinterpret_cast<const wchar_t*>(text.c_str());
    }
};

TEST_F(InProcess, DescribesAClassAsADispatchInterface)
{
    IDispatch* clock = make<IDispatch>(clockId, IID_IDispatch);
    ASSERT_TRUE(clock);
    ITypeInfo* type = nullptr;
    ASSERT_EQ(clock->GetTypeInfo(0, 0, &type), S_OK);
    EXPECT_EQ(nameOf(*type, MEMBERID_NIL), "Clock");

    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(type->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    // The counts are copied out because the record is given back before the loops need them.
    const WORD methods = attributes->cFuncs;
    const WORD variables = attributes->cVars;
    type->ReleaseTypeAttr(attributes);

    std::string listed;
    for (UINT i = 0; i < methods; ++i) {
        FUNCDESC* function = nullptr;
        ASSERT_EQ(type->GetFuncDesc(i, &function), S_OK);
        listed += nameOf(*type, function->memid);
        listed += function->wFuncFlags & FUNCFLAG_FHIDDEN ? "(hidden) " : " ";
        type->ReleaseFuncDesc(function);
    }
    for (UINT i = 0; i < variables; ++i) {
        VARDESC* variable = nullptr;
        ASSERT_EQ(type->GetVarDesc(i, &variable), S_OK);
        listed += nameOf(*type, variable->memid);
        // Just a constant has a value to read here; for other kinds the same place in the record
        // means something else.
        if (variable->varkind == VAR_CONST)
            listed += "=" + textOf(variable->lpvarValue->bstrVal);
        listed += " ";
        type->ReleaseVarDesc(variable);
    }
    // The accessor of a property and the code of static members are methods too, but hidden.
    EXPECT_EQ(listed, "add advance describe fail twin _property_slot(hidden) "
                      "_property_text(hidden) __static_constructor(hidden) "
                      "hours last minutes slot text zone=UTC ");
    FUNCDESC* beyond = nullptr;
    // The count itself is the first place past the end.
    EXPECT_EQ(type->GetFuncDesc(methods, &beyond), TYPE_E_ELEMENTNOTFOUND);

    // The type information calls the object by the numbers that it has given.
    wchar_t addName[] = L"add";
    LPOLESTR names[] = {addName};
    MEMBERID add = MEMBERID_NIL;
    ASSERT_EQ(type->GetIDsOfNames(names, 1, &add), S_OK);
    // COM passes the last argument first, so this is add(2, 40).
    VARIANT arguments[2] = {};
    arguments[0].vt = arguments[1].vt = VT_I4;
    arguments[0].lVal = 40;
    arguments[1].lVal = 2;
    DISPPARAMS parameters = {arguments, nullptr, 2, 0};
    VARIANT sum = {};
    EXPECT_EQ(type->Invoke(clock, add, DISPATCH_METHOD, &parameters, &sum, nullptr, nullptr), S_OK);
    EXPECT_EQ(sum.vt, VT_I4);
    EXPECT_EQ(sum.lVal, 42);

    IDispatch* made = nullptr;
    // The type can make further objects of its class by itself, without a factory.
    ASSERT_EQ(type->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&made)), S_OK);
    made->Release();
    type->Release();
    clock->Release();
}

TEST_F(InProcess, AnswersTheQuestionsOfBrowsingTools)
{
    IDispatch* clock = make<IDispatch>(clockId, IID_IDispatch);
    ASSERT_TRUE(clock);
    ITypeInfo* type = nullptr;
    ASSERT_EQ(clock->GetTypeInfo(0, 0, &type), S_OK);
    ITypeInfo* none = nullptr;
    // An object has one type, at place 0.
    EXPECT_EQ(clock->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX);

    // The first property, and a number below those of the methods.
    BSTR names[2] = {};
    // Starts at 9 so that both answers, 1 and then 0, are seen to be written.
    UINT count = 9;
    EXPECT_EQ(type->GetNames(0x1000, names, 2, &count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(textOf(names[0]), "hours");
    SysFreeString(names[0]);
    EXPECT_EQ(type->GetNames(5, names, 2, &count), E_INVALIDARG);
    EXPECT_EQ(count, 0u);

    INT flags = 0;
    EXPECT_EQ(type->GetImplTypeFlags(1, &flags), E_INVALIDARG);
    HREFTYPE base = 1;
    EXPECT_EQ(type->GetRefTypeOfImplType(0, &base), TYPE_E_ELEMENTNOTFOUND);
    ITypeLib* library = nullptr;
    UINT index = 0;
    // The type belongs to no type library, so a client gets an error and a null library.
    EXPECT_EQ(type->GetContainingTypeLib(&library, &index), TYPE_E_INVALIDSTATE);
    EXPECT_EQ(library, nullptr);

    // Two records held at once are two records.
    FUNCDESC* first = nullptr;
    FUNCDESC* second = nullptr;
    ASSERT_EQ(type->GetFuncDesc(0, &first), S_OK);
    ASSERT_EQ(type->GetFuncDesc(0, &second), S_OK);
    // If both were one record, the first release would leave the other pointer dangling.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->cScodes, 0);
    type->ReleaseFuncDesc(second);
    type->ReleaseFuncDesc(first);

    ITypeComp* binder = nullptr;
    ASSERT_EQ(type->GetTypeComp(&binder), S_OK);
    wchar_t add[] = L"add";
    ITypeInfo* bound = nullptr;
    // Starts with a value that is no answer, so that DESCKIND_NONE is seen to be written.
    DESCKIND kind = DESCKIND_MAX;
    BINDPTR found = {};
    // The name exists but is a method, so asking for it as a property is another error than an
    // unknown name.
    EXPECT_EQ(binder->Bind(add, 0, INVOKE_PROPERTYGET, &bound, &kind, &found), TYPE_E_UNSUPFORMAT);
    EXPECT_EQ(kind, DESCKIND_NONE);
    ASSERT_EQ(binder->Bind(add, 0, INVOKE_FUNC, &bound, &kind, &found), S_OK);
    EXPECT_EQ(kind, DESCKIND_FUNCDESC);
    EXPECT_EQ(found.lpfuncdesc->memid, 0x10);
    // The record goes back to the type that came with it, so it has to be freed before that type
    // is released.
    bound->ReleaseFuncDesc(found.lpfuncdesc);
    bound->Release();
    binder->Release();
    type->Release();
    clock->Release();
}

TEST_F(InProcess, StaysLoadedWhileClientsHoldAnything)
{
    IDispatch* bare = make<IDispatch>(bareId, IID_IDispatch);
    ASSERT_TRUE(bare);
    ITypeInfo* type = nullptr;
    ASSERT_EQ(bare->GetTypeInfo(0, 0, &type), S_OK);
    EXPECT_EQ(nameOf(*type, MEMBERID_NIL), "Bare");
    bare->Release();
    // The object is gone, yet its type still counts as something held.
    EXPECT_EQ(canUnload(), S_FALSE);
    type->Release();
    EXPECT_EQ(canUnload(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(clockId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // The lock has to count on its own, after the factory that set it is released.
    factory->Release();
    EXPECT_EQ(canUnload(), S_FALSE);
    factory = nullptr;
    // A new factory can undo the lock of the old one, so the lock belongs to the library and not
    // to a factory.
    ASSERT_EQ(CoGetClassObject(clockId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // Starts with an address that is not null, so that the null after the refusal is seen to be
    // written. Any outer object is enough for this, and the factory serves as one.
    void* aggregated = &factory;
    EXPECT_EQ(
        factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &aggregated),
        CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated, nullptr);
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(canUnload(), S_OK);
}

// The first block of the page that begins so, without that beginning.
std::string blockOf(const std::string& page, const std::string& opening)
{
    const size_t start = page.find("```" + opening);
    // The text returned names the opening, so a failed comparison tells which block was not found.
    if (start == std::string::npos)
        return "missing " + opening;
    const size_t content = start + 3 + opening.size();
    return page.substr(content, page.find("```", content) - content);
}

TEST_F(ComServer, DoesWhatItsPageShows)
{
    const std::string page = support::readFile(KORVANE_SOURCE_DIR "/docs/bridges/com.md");
    // The opening includes the title line, which picks the right block and keeps the title out of
    // the script.
    folder.write("script.kvx", blockOf(page, "kvx\n## script.kvx\n"));
    ASSERT_EQ(regsvr32({}).exitCode, 0u);
    EXPECT_EQ(cscript(blockOf(page, "vbs\n")).output, blockOf(page, "text\n"));
    regsvr32(u"/u");
}

} // namespace

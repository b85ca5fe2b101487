#include "platform/encoding.h"
#include "tests/plugins/dialbox/modem_fixture.h"

#include <windows.h>

namespace dialbox {

void replaceBrowser(const support::TempFolder& folder)
{
    ASSERT_TRUE(GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version"))
        << "This changes the registry, so it is for tools/windows/wine64 only";
    const std::u16string command =
        u"cmd.exe /c echo %1>>\"" + platform::fromUtf8(folder.write("opened", "")) + u'"';
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"http\\shell\\open");
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", nullptr, REG_SZ,
                    command.c_str(), static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
}

namespace {

TEST_F(Modem, OpensTheBrowser)
{
    plugin.choose("Web Config", "ON");
    EXPECT_TRUE(
        support::waitUntil([&] { return folder.read("opened") == "http://localhost:8084/\r\n"; }));
}

TEST_F(Modem, ReachesTheProgramThroughNamedPipes)
{
    const std::string thread = std::to_string(GetCurrentThreadId()) + ' ';
    startProgram(peerProgram(), "handles");
    EXPECT_EQ(hearReport(),
              "\\modemIN" + thread + "\\modemOUT" + thread + "\\modemOUT" + thread + '!');
}

TEST_F(Modem, LeavesTheProgramNoHandleOfTheHost)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    startProgram(peerProgram(), "stubborn");
    hearReport();

    // The pipe breaks only if ours was the last handle to this end.
    CloseHandle(writeEnd);
    EXPECT_FALSE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, nullptr, nullptr));
    CloseHandle(readEnd);
}

TEST_F(Modem, ServesThePageFromTheHostWindowWhilePaused)
{
    const HWND window =
        CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    plugin.deinitialize();
    machine.hostRecord.hostWindow = window;
    plugin.initialize();
    plugin.choose("Web Config", "ON");

    Client browser;
    ASSERT_TRUE(browser.connect(pagePort));
    browser.send(getRequest);
    EXPECT_TRUE(support::waitUntil([&] {
        for (MSG message; PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE);) {
            EXPECT_EQ(message.wParam, 53279u);
            DispatchMessageW(&message);
        }
        return browser.poll() && browser.received.ends_with("</html>\n");
    }));

    plugin.deinitialize();
    EXPECT_FALSE(KillTimer(window, 53279));
    DestroyWindow(window);
}

} // namespace
} // namespace dialbox

/*
 * The window that asks for a script is operated as a user would do it, with mouse and button
 * messages, and the text that the started script shows tells which one was chosen. The plugin
 * serves the window on the thread that calls initialize, so the user's part runs on a second
 * thread that waits for the window to appear. Two scripts of the same name lie in the documents
 * folder and beside the plugin, and differ in the word they show.
 */
#include "platform/encoding.h"
#include "platform/folder.h"
#include "tests/plugins/cuebridge/fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <filesystem>
#include <functional>
#include <windows.h>

// These need the other first.
#include <dlgs.h>

namespace {

constexpr const wchar_t* chooserClass = L"ScriptPluginWindow13565952";

// The text is put between single quotes as it stands, so it must not contain one.
std::string announcing(std::string_view text)
{
    return "event textOut(); textOut('" + std::string(text) + "')";
}

HWND control(HWND window, const wchar_t* type)
{
    return FindWindowExW(window, nullptr, type, nullptr);
}

// Waits for a window that is ready to be used.
HWND await(const wchar_t* type, const wchar_t* title)
{
    // Being visible is not enough: the helpers look up child controls at once, so the wait lasts
    // until a button exists.
    HWND window = nullptr;
    EXPECT_TRUE(support::waitUntil([&] {
        window = FindWindowW(type, title);
        return window && IsWindowVisible(window) && control(window, L"Button");
    }));
    return window;
}

HWND awaitFileDialog()
{
    return await(nullptr, L"C64 Korvane Plugin - Open Script File");
}

void clickEntry(HWND window, int index, bool twice = false)
{
    const HWND list = control(window, L"ListBox");
    RECT place;
    SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&place));
    const LPARAM point = MAKELPARAM(place.left + 2, place.top + 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
    // Posted, not sent, as the double click closes the window and the sender should not wait for
    // what follows.
    if (twice)
        PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
}

void clickOk(HWND window)
{
    // Posted so that the caller goes on at once. The click may open the file dialog, and a sent
    // message could hold this thread until that dialog closes, though it is the one that must
    // operate it.
    PostMessageW(control(window, L"Button"), BM_CLICK, 0, 0);
}

// The Wine runner makes up the user's documents folder afresh.
class SelectionWindow : public Bridge {
protected:
    SelectionWindow()
    {
        support::writeFile(platform::toUtf8(platform::documentsFolder()) + "/game.kvx",
                           announcing("documents"));
    }

    // Starts the plugin without a script, while a user on another thread deals with the window.
    bool startWith(const std::function<void(HWND)>& user)
    {
        plugin.deinitialize();
        // The thread is joined when this function returns, after initialize is done, so the
        // lambda's references stay valid.
        const std::jthread thread([&] { user(await(chooserClass, L"Korvane Plugin")); });
        const bool started = plugin.initialize();
        EXPECT_EQ(FindWindowW(chooserClass, nullptr), nullptr);
        return started;
    }

    const PluginFile beside{"game.kvx", announcing("beside")};
};

TEST_F(SelectionWindow, StartsTheChosenScript)
{
    EXPECT_TRUE(startWith([](HWND window) {
        // The entry for the file dialog and the two scripts named game.kvx.
        EXPECT_EQ(SendMessageW(control(window, L"ListBox"), LB_GETCOUNT, 0, 0), 3);
        clickEntry(window, 1);
        clickOk(window);
    }));
    // An option without a name still leads to the window.
    machine.commandLine = "emulator --script-file";
    EXPECT_TRUE(startWith([](HWND window) { clickEntry(window, 2, true); }));
    EXPECT_EQ(output(), "documents;beside;");
}

TEST_F(SelectionWindow, ClosingItStartsNothing)
{
    EXPECT_FALSE(startWith([](HWND window) {
        // A script is chosen first, to show that closing discards the choice.
        clickEntry(window, 1);
        SendMessageW(window, WM_CLOSE, 0, 0);
    }));
    MSG message;
    // A WM_QUIT left in the queue would end the host's own message loop.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    // The host's own order to quit ends it too, and is still there afterwards.
    const DWORD hostThread = GetCurrentThreadId();
    EXPECT_FALSE(startWith([&](HWND) { PostThreadMessageW(hostThread, WM_QUIT, 3, 0); }));
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit code of the host's order must survive as well.
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(output(), "");
}

TEST_F(SelectionWindow, LeadsToTheFileDialog)
{
    const support::TempFolder folder;
    folder.write("far.kvx", announcing("far"));
    const auto currentFolder = std::filesystem::current_path();
    EXPECT_TRUE(startWith([&](HWND window) {
        // Going back to entry 0 has to withdraw the script chosen before it.
        clickEntry(window, 1);
        clickEntry(window, 0);
        clickOk(window);
        const HWND dialog = awaitFileDialog();
        // The field for the name is a combo box in some forms of the dialog and a plain edit field
        // in others.
        const HWND name = GetDlgItem(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1);
        // Sent, not posted, since the path is a temporary that must live until the text has been
        // copied.
        SendMessageW(name, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(folder.widePath("far.kvx").c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    // A file dialog can change the current folder of the whole process, which belongs to the host.
    EXPECT_EQ(std::filesystem::current_path(), currentFolder);

    // Nothing is clicked in the list here, so OK acts on the entry selected at first, the dialog.
    EXPECT_FALSE(startWith([](HWND window) {
        clickOk(window);
        PostMessageW(awaitFileDialog(), WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(output(), "far;");
}

} // namespace

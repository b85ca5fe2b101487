#include "plugins/cuebridge/chooser/script_chooser.h"

#include <windows.h>

// This one needs the other first.
#include <commdlg.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace cuebridge {

namespace {

// The number is that of the style WS_OVERLAPPEDWINDOW.
constexpr const wchar_t* className = L"ScriptPluginWindow13565952";

struct tPlace {
    int x, y, width, height;
};

HINSTANCE ownModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

const wchar_t* wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The selection window, which passes what the user does on to a choice.
class TGlWindow {
public:
    TGlWindow(HWND owner, CScriptChoice& choice);
    TGlWindow(const TGlWindow&) = delete;
    TGlWindow& operator=(const TGlWindow&) = delete;
    ~TGlWindow();

    // Serves all windows of the thread, the host's too. False if it ends without the user's word.
    bool run();

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND addControl(const wchar_t* type, const wchar_t* text, tPlace place, DWORD style = 0,
                    DWORD extendedStyle = 0);
    void addControls();
    void onCommand(WORD notification);
    void finish();

    CScriptChoice& choice;
    HWND window = nullptr;
    HWND listBox = nullptr;
    bool finished = false;
};

TGlWindow::TGlWindow(HWND owner, CScriptChoice& choice) : choice(choice)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ownModule();
    windowClass.hbrBackground = CreateSolidBrush(RGB(0xDC, 0xDC, 0xDC));
    windowClass.lpszClassName = className;
    // A registered class owns its brush.
    if (!RegisterClassExW(&windowClass))
        DeleteObject(windowClass.hbrBackground);

    window = CreateWindowExW(0, className, L"Korvane Plugin", WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, 300, 280, owner, nullptr, ownModule(),
                             nullptr);
    if (window) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(window, SW_SHOWNORMAL);
        addControls();
    }
}

TGlWindow::~TGlWindow()
{
    if (window) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    UnregisterClassW(className, ownModule());
}

HWND TGlWindow::addControl(const wchar_t* type, const wchar_t* text, tPlace place, DWORD style,
                           DWORD extendedStyle)
{
    const HWND control =
        CreateWindowExW(extendedStyle, type, text, WS_CHILD | WS_VISIBLE | style, place.x, place.y,
                        place.width, place.height, window, nullptr, ownModule(), nullptr);
    // The label does not fit its place in every system's default font.
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(control, WM_SETFONT, font, TRUE);
    return control;
}

void TGlWindow::addControls()
{
    addControl(L"STATIC", L"Select Script:", {20, 20, 100, 30});
    listBox = addControl(L"LISTBOX", nullptr, {20, 40, 250, 150},
                         WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY, WS_EX_CLIENTEDGE);
    for (const auto& entry : choice.entries())
        SendMessageW(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entry.label)));
    SendMessageW(listBox, LB_SETCURSEL, 0, 0);
    addControl(L"BUTTON", L"OK", {20, 210, 100, 22});
}

bool TGlWindow::run()
{
    if (!window)
        return false;

    MSG message{};
    while (!finished && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The host is meant to quit, and has to hear of it.
    if (message.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(message.wParam));
    return finished;
}

void TGlWindow::finish()
{
    finished = true;
    // A message that was sent rather than posted is handled without the loop waking up.
    PostMessageW(nullptr, WM_NULL, 0, 0);
}

void TGlWindow::onCommand(WORD notification)
{
    if (notification == LBN_SELCHANGE)
        choice.select(static_cast<size_t>(SendMessageW(listBox, LB_GETCURSEL, 0, 0)));
    else if (notification == BN_CLICKED || notification == LBN_DBLCLK)
        finish();
}

LRESULT TGlWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TGlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_COMMAND) {
        self->onCommand(HIWORD(wParam));
        return 1;
    }
    if (self && (message == WM_CLOSE || message == WM_DESTROY)) {
        // The window is destroyed from outside when its owner goes.
        if (message == WM_DESTROY)
            self->window = nullptr;
        self->choice.close();
        self->finish();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

bool canAskForScript()
{
    return true;
}

void scriptChooserWindow(void* owner, CScriptChoice& choice)
{
    if (!TGlWindow(static_cast<HWND>(owner), choice).run())
        choice.close();
}

std::u16string openFileDialog(void* owner, const std::u16string& folder)
{
    char16_t path[MAX_PATH] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = L"Korvane Files (*.kvx)\0*.kvx\0";
    dialog.lpstrFile = reinterpret_cast<wchar_t*>(path);
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = wide(folder);
    dialog.lpstrTitle = L"C64 Korvane Plugin - Open Script File";
    // The current folder is the host's.
    dialog.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_DONTADDTORECENT | OFN_NOCHANGEDIR;
    return GetOpenFileNameW(&dialog) ? path : u"";
}

} // namespace cuebridge

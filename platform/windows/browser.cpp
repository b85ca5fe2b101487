#include "platform/browser.h"

#include <windows.h>

#include <shellapi.h>
#include <string>

namespace platform {

void openInBrowser(std::string_view url)
{
    const std::wstring wideUrl(url.begin(), url.end());
    ShellExecuteW(nullptr, L"open", wideUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace platform

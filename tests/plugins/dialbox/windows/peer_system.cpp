#include "tests/plugins/dialbox/peer_system.h"

#include <windows.h>

void ignoreInterrupts()
{
    SetConsoleCtrlHandler([](DWORD) WINAPI -> BOOL { return TRUE; }, TRUE);
}

void closeInput()
{
    CloseHandle(GetStdHandle(STD_INPUT_HANDLE));
}

std::string describeHandles()
{
    std::string names;
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        struct {
            DWORD bytes;
            WCHAR name[MAX_PATH];
        } info = {};
        GetFileInformationByHandleEx(GetStdHandle(which), FileNameInfo, &info, sizeof info);
        names += std::string(info.name, info.name + info.bytes / sizeof(WCHAR)) + ' ';
    }
    return names;
}

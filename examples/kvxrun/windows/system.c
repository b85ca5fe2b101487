#include "examples/kvxrun/system.h"

#include <windows.h>

#include <shellapi.h>
#include <string.h>

KVL_Char* firstArgument(char** arguments)
{
    // The narrow arguments have lost whatever the ANSI code page lacks.
    (void)arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    KVL_Char* text = wide && count > 1 ? _wcsdup(wide[1]) : NULL;
    LocalFree(wide);
    return text;
}

uint32_t clockMs(void)
{
    return GetTickCount();
}

void sleepMs(int duration)
{
    Sleep((DWORD)duration);
}

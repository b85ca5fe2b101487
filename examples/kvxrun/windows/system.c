#include "examples/kvxrun/system.h"

#include "examples/kvxrun/utf8.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <stdlib.h>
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

KVL_Char* fromAnsi(const unsigned char* bytes, size_t size, size_t* length)
{
    const char* text = (const char*)bytes;
    // Without room the call only counts.
    const int count = size ? MultiByteToWideChar(CP_ACP, 0, text, (int)size, NULL, 0) : 0;
    KVL_Char* units = calloc((size_t)count + 1, sizeof *units);
    *length = units ? (size_t)count : 0;
    if (units && count)
        MultiByteToWideChar(CP_ACP, 0, text, (int)size, units, count);
    return units;
}

FILE* openForReading(const KVL_Char* path)
{
    return _wfopen(path, L"rb");
}

void readInputUnchanged(void)
{
    _setmode(_fileno(stdin), _O_BINARY);
}

void writeError(const KVL_Char* units, size_t count)
{
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) {
        DWORD written = 0;
        WriteConsoleW(console, units, (DWORD)count, &written, NULL);
        return;
    }
    size_t size = 0;
    char* bytes = toUtf8(units, count, &size);
    if (bytes)
        fwrite(bytes, 1, size, stderr);
    free(bytes);
}

uint32_t clockMs(void)
{
    return GetTickCount();
}

void sleepMs(int duration)
{
    Sleep((DWORD)duration);
}

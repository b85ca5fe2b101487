/*
 * Swaps the standard handle of the process, which reaches only code that asks for it afterwards.
 */
#include "tests/plugins/reelcast/stdout_pipe.h"

#include <windows.h>

CStdoutPipe::CStdoutPipe() : original(platform::standardOutput())
{
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(pipe.writeEnd.native()));
}

CStdoutPipe::~CStdoutPipe()
{
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(original));
}

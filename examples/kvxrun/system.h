// The little that kvxrun needs beyond standard C.

#pragma once

#include "engine/api/korvane.h"

// The program's first argument in UTF-16, or null if it cannot be converted. Free it with free().
KVL_Char* firstArgument(char** arguments);

// A clock that never jumps, and wraps around.
uint32_t clockMs(void);
void sleepMs(int duration);

// The little that kvxrun needs beyond standard C.

#pragma once

#include "engine/api/korvane.h"

#include <stdio.h>

// The program's first argument in UTF-16, or null if it cannot be converted. Free it with free().
KVL_Char* firstArgument(char** arguments);

// Bytes in the ANSI code page, which is Windows-1252 outside Windows. The text ends in a zero unit;
// null if memory has run out.
KVL_Char* fromAnsi(const unsigned char* bytes, size_t size, size_t* length);

// Opens a file as the engine finds it, to read bytes. Null if it cannot.
FILE* openForReading(const KVL_Char* path);

// Lets standard input give its bytes as they are.
void readInputUnchanged(void);

// Writes text to standard error: to a console as characters, elsewhere as UTF-8.
void writeError(const KVL_Char* units, size_t count);

// A clock that never jumps, and wraps around.
uint32_t clockMs(void);
void sleepMs(int duration);

// A script's text as the engine reads it, so that the place which an error names can be shown.

#pragma once

#include "engine/api/korvane.h"

#include <stdio.h>

typedef struct ScriptText {
    // Null when the text could not be read; it then shows nothing.
    KVL_Char* units;
    size_t length;
} ScriptText;

// Reads all that is left of the stream, and decodes it as the engine decodes a file: UTF-16LE or
// UTF-8 after a byte-order mark, and otherwise the ANSI code page. The text ends in a zero unit.
ScriptText readScript(FILE* stream);

// The file that the engine compiles for the path: the path itself or, failing that, the path with
// ".kvx" added unless it ends in that already. When neither can be read, `reason` is the errno of
// the path itself or, where that is merely missing, of the path with ".kvx"; otherwise it is 0.
ScriptText readScriptFile(const KVL_Char* path, int* reason);

void releaseScript(ScriptText* text);

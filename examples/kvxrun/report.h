// How kvxrun tells of an error of the script.

#pragma once

#include "engine/api/korvane.h"
#include "examples/kvxrun/script_text.h"

// Writes "NAME:LINE:COLUMN: message (error N)" to standard error, and under it the line and a mark
// beneath the text that the error names. `script` is the text of the source numbered 0, which the
// runner compiles first. Of other sources, the files that the script includes, the error record
// gives only the number and the line.
void reportError(const KVL_Char* name, const tErrorReport* error, const ScriptText* script);

// Writes "kvxrun: NAME cannot be opened: REASON" to standard error, the reason being the text of
// the errno.
void reportUnopened(const KVL_Char* name, int reason);

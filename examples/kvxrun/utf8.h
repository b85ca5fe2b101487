// UTF-8 both ways, converted as the engine converts it.

#pragma once

#include "engine/api/korvane.h"

#include <stddef.h>

// Each byte that belongs to no well-formed sequence becomes one replacement character. The text
// ends in a zero unit; null if memory has run out.
KVL_Char* fromUtf8(const unsigned char* bytes, size_t size, size_t* length);

// A unit that is half of no pair becomes a replacement character. The bytes end in a zero; null if
// memory has run out.
char* toUtf8(const KVL_Char* units, size_t count, size_t* size);

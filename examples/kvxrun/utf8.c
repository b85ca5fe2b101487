#include "examples/kvxrun/utf8.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>

static const uint32_t replacementCharacter = 0xFFFD;
static const uint32_t firstHighSurrogate = 0xD800;
static const uint32_t firstLowSurrogate = 0xDC00;
static const uint32_t firstPaired = 0x10000;
static const uint32_t lastCharacter = 0x10FFFF;

static size_t encodedLength(uint32_t character)
{
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < firstPaired ? 3 : 4;
}

static bool isSurrogate(uint32_t character)
{
    return (character & 0xFFFFF800u) == firstHighSurrogate;
}

static size_t leadingOnes(unsigned char byte)
{
    size_t count = 0;
    for (; byte & 0x80; byte = (unsigned char)(byte << 1))
        ++count;
    return count;
}

// The character of the well-formed sequence at the start of the bytes, and its length; a length
// of 0 where there is none.
static uint32_t leadingCharacter(const unsigned char* bytes, size_t size, size_t* length)
{
    const size_t count = leadingOnes(bytes[0]);
    *length = 0;
    if (count == 0) {
        *length = 1;
        return bytes[0];
    }
    if (count == 1 || count > 4 || count > size)
        return 0;

    uint32_t character = bytes[0] & (0x7Fu >> count);
    for (size_t i = 1; i < count; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        character = character << 6 | (bytes[i] & 0x3Fu);
    }
    if (encodedLength(character) != count || isSurrogate(character) || character > lastCharacter)
        return 0;
    *length = count;
    return character;
}

KVL_Char* fromUtf8(const unsigned char* bytes, size_t size, size_t* length)
{
    // No sequence gives more units than it has bytes.
    KVL_Char* units = calloc(size + 1, sizeof *units);
    *length = 0;
    if (!units)
        return NULL;
    while (size > 0) {
        size_t used = 0;
        uint32_t character = leadingCharacter(bytes, size, &used);
        if (used == 0) {
            character = replacementCharacter;
            used = 1;
        }
        if (character < firstPaired) {
            units[(*length)++] = (KVL_Char)character;
        } else {
            units[(*length)++] = (KVL_Char)(firstHighSurrogate + ((character - firstPaired) >> 10));
            units[(*length)++] = (KVL_Char)(firstLowSurrogate + (character & 0x3FF));
        }
        bytes += used;
        size -= used;
    }
    return units;
}

static bool isHigh(KVL_Char unit)
{
    return (unit & 0xFC00) == firstHighSurrogate;
}

static bool isLow(KVL_Char unit)
{
    return (unit & 0xFC00) == firstLowSurrogate;
}

char* toUtf8(const KVL_Char* units, size_t count, size_t* size)
{
    static const unsigned char leadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
    // No unit takes more than three bytes, and a pair takes four.
    char* bytes = malloc(3 * count + 1);
    *size = 0;
    if (!bytes)
        return NULL;
    for (size_t at = 0; at < count; ++at) {
        uint32_t character = units[at];
        if (isHigh(units[at]) && at + 1 < count && isLow(units[at + 1]))
            character = firstPaired + ((character & 0x3FF) << 10 | (units[++at] & 0x3FFu));
        else if (isSurrogate(character))
            character = replacementCharacter;

        size_t following = encodedLength(character) - 1;
        bytes[(*size)++] = (char)(leadMarks[following] | character >> 6 * following);
        while (following-- > 0)
            bytes[(*size)++] = (char)(0x80 | (character >> 6 * following & 0x3F));
    }
    bytes[*size] = 0;
    return bytes;
}

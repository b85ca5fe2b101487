#include "examples/kvxrun/report.h"

#include "examples/kvxrun/system.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum { noPlace = -1, firstSource = 0 };

static void writeAscii(const char* text)
{
    KVL_Char units[64];
    size_t count = 0;
    for (; *text; ++text) {
        units[count++] = (KVL_Char)*text;
        if (count == sizeof units / sizeof *units) {
            writeError(units, count);
            count = 0;
        }
    }
    writeError(units, count);
}

static void writeNumber(long number)
{
    char digits[24];
    snprintf(digits, sizeof digits, "%ld", number);
    writeAscii(digits);
}

static void writeString(const KVL_Char* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    writeError(text, length);
}

static bool isLowSurrogate(KVL_Char unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

static bool isHighSurrogate(KVL_Char unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

// Whether the unit at `at` goes with the one before it into one character.
static bool continuesCharacter(const KVL_Char* units, size_t at)
{
    return at > 0 && isLowSurrogate(units[at]) && isHighSurrogate(units[at - 1]);
}

// The character that starts at `at`.
static uint32_t characterAt(const KVL_Char* units, size_t at, size_t end)
{
    if (at + 1 < end && isHighSurrogate(units[at]) && isLowSurrogate(units[at + 1]))
        return 0x10000 + ((units[at] & 0x3FFu) << 10 | (units[at + 1] & 0x3FFu));
    return units[at];
}

// Whether a terminal gives the character two columns: the ideographs, the syllables of Hangul,
// the full-width forms and the pictographs.
static bool isWide(uint32_t character)
{
    static const uint32_t wideRanges[][2] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    for (size_t i = 0; i < sizeof wideRanges / sizeof *wideRanges; ++i) {
        if (character >= wideRanges[i][0] && character <= wideRanges[i][1])
            return true;
    }
    return false;
}

typedef struct Place {
    size_t lineStart;
    size_t lineEnd;
    size_t start;
    size_t end;
} Place;

// Where in the text the error lies. False if the record's offset is not in the line it names,
// which would make any mark a wrong one.
static bool findPlace(const ScriptText* script, const tErrorReport* error, Place* place)
{
    const int32_t offset = error->position.offset;
    if (!script->units || offset < 0 || (size_t)offset > script->length)
        return false;

    int32_t line = 0;
    place->lineStart = 0;
    for (size_t at = 0; at < (size_t)offset; ++at) {
        if (script->units[at] == '\n') {
            ++line;
            place->lineStart = at + 1;
        }
    }
    if (line != error->position.line)
        return false;

    place->lineEnd = (size_t)offset;
    while (place->lineEnd < script->length && script->units[place->lineEnd] != '\r' &&
           script->units[place->lineEnd] != '\n')
        ++place->lineEnd;
    place->start = (size_t)offset;
    const size_t length = error->position.length > 0 ? (size_t)error->position.length : 0;
    place->end = length < place->lineEnd - place->start ? place->start + length : place->lineEnd;
    return true;
}

// Marks each column of the characters from `start` to `end` with the text, or with a blank when
// there is none; a tab stays a tab, so that the marks stand where the characters do.
static void writeColumns(const KVL_Char* units, size_t start, size_t end, const char* text)
{
    for (size_t at = start; at < end; ++at) {
        if (continuesCharacter(units, at))
            continue;
        const bool isTab = units[at] == '\t';
        writeAscii(isTab && !*text ? "\t" : *text ? text : " ");
        if (isWide(characterAt(units, at, end)))
            writeAscii(*text ? text : " ");
    }
}

// A caret under the first character that the error names, and a tilde under each of the others.
static void writeMark(const KVL_Char* units, const Place* place)
{
    writeColumns(units, place->lineStart, place->start, "");
    writeAscii("^");
    if (place->start < place->end) {
        if (isWide(characterAt(units, place->start, place->end)))
            writeAscii("~");
        size_t next = place->start + 1;
        if (continuesCharacter(units, next))
            ++next;
        writeColumns(units, next, place->end, "~");
    }
    writeAscii("\n");
}

static long columnOf(const KVL_Char* units, const Place* place)
{
    long column = 1;
    for (size_t at = place->lineStart; at < place->start; ++at)
        column += !continuesCharacter(units, at);
    return column;
}

void reportError(const KVL_Char* name, const tErrorReport* error, const ScriptText* script)
{
    Place place;
    const bool isShown =
        error->position.sourceId == firstSource && findPlace(script, error, &place);

    writeString(name);
    if (error->position.sourceId == firstSource) {
        writeAscii(":");
        writeNumber(error->position.line + 1L);
        if (isShown) {
            writeAscii(":");
            writeNumber(columnOf(script->units, &place));
        }
    } else if (error->position.sourceId != noPlace) {
        writeAscii(": line ");
        writeNumber(error->position.line + 1L);
        writeAscii(" of an included file");
    }
    writeAscii(": ");
    writeString(error->message);
    writeAscii(" (error ");
    writeNumber((long)error->code);
    writeAscii(")\n");

    if (isShown) {
        writeError(script->units + place.lineStart, place.lineEnd - place.lineStart);
        writeAscii("\n");
        writeMark(script->units, &place);
    }
}

void reportUnopened(const KVL_Char* name, int reason)
{
    writeAscii("kvxrun: ");
    writeString(name);
    writeAscii(" cannot be opened: ");
    writeAscii(strerror(reason));
    writeAscii("\n");
}

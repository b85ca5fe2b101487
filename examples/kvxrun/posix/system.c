#define _POSIX_C_SOURCE 200809L

#include "examples/kvxrun/system.h"

#include "examples/kvxrun/utf8.h"

#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <uchar.h>

KVL_Char* firstArgument(char** arguments)
{
    const size_t secondOfPair = (size_t)-3;
    const char* rest = arguments[1];
    // No text has more UTF-16 units than UTF-8 bytes.
    KVL_Char* text = calloc(strlen(rest) + 1, sizeof *text);
    mbstate_t state = {0};

    setlocale(LC_CTYPE, "C.UTF-8");
    for (KVL_Char* unit = text; unit; ++unit) {
        const size_t used = mbrtoc16(unit, rest, strlen(rest) + 1, &state);
        if (used == 0)
            return text;
        if (used > secondOfPair)
            break;
        if (used != secondOfPair)
            rest += used;
    }
    free(text);
    return NULL;
}

// Windows-1252 is Latin-1 but for these bytes.
static const KVL_Char firstSpecial = 0x80;
static const KVL_Char specials[] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

KVL_Char* fromAnsi(const unsigned char* bytes, size_t size, size_t* length)
{
    KVL_Char* text = calloc(size + 1, sizeof *text);
    *length = text ? size : 0;
    for (size_t i = 0; i < *length; ++i) {
        const size_t special = (size_t)(bytes[i] - firstSpecial);
        text[i] = special < sizeof specials / sizeof *specials ? specials[special] : bytes[i];
    }
    return text;
}

FILE* openForReading(const KVL_Char* path)
{
    size_t length = 0;
    while (path[length])
        ++length;
    size_t size = 0;
    char* name = toUtf8(path, length, &size);
    if (!name)
        return NULL;
    // The engine takes a backslash for a slash.
    for (char* byte = name; *byte; ++byte) {
        if (*byte == '\\')
            *byte = '/';
    }
    FILE* file = fopen(name, "rb");
    free(name);
    return file;
}

void readInputUnchanged(void) {}

void writeError(const KVL_Char* units, size_t count)
{
    size_t size = 0;
    char* bytes = toUtf8(units, count, &size);
    if (bytes)
        fwrite(bytes, 1, size, stderr);
    free(bytes);
}

uint32_t clockMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void sleepMs(int duration)
{
    const struct timespec span = {duration / 1000, duration % 1000 * 1000000L};
    nanosleep(&span, NULL);
}

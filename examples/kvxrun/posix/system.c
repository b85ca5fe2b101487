#define _POSIX_C_SOURCE 200809L

#include "examples/kvxrun/system.h"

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

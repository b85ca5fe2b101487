// Runs a script file, and then its timers for as long as one is running.
//
//     kvxrun script.kvx [arguments for the script]

#include "engine/api/korvane.h"
#include "examples/kvxrun/system.h"

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { exitScriptFailed = 1, exitUsage = 2 };
enum { noPlace = -1, firstSource = 0 };
enum { noTimer = -1 };

static void printError(const char* file, const tErrorReport* error)
{
    const int line = error->position.line + 1;
    if (error->position.sourceId == noPlace)
        fprintf(stderr, "%s: ", file);
    else if (error->position.sourceId == firstSource)
        fprintf(stderr, "%s:%d: ", file, line);
    else
        fprintf(stderr, "%s: line %d of an included file: ", file, line);

    // The messages are plain ASCII.
    for (const KVL_Char* unit = error->message; *unit; ++unit)
        fputc(*unit, stderr);
    fprintf(stderr, " (error %u)\n", (unsigned)error->code);
}

static bool isSameError(const tErrorReport* a, const tErrorReport* b)
{
    return a->code == b->code && memcmp(&a->position, &b->position, sizeof a->position) == 0;
}

// False as soon as a timer's handler has failed, which shows only in the context's last error.
static bool runTimers(KVL_Context* context)
{
    const tErrorReport before = *KVL_GetError(context);
    uint32_t lastTick = clockMs();
    for (;;) {
        const uint32_t now = clockMs();
        const int wait = KVL_CallTimer((int)(now - lastTick));
        lastTick = now;
        if (!isSameError(KVL_GetError(context), &before))
            return false;
        if (wait == noTimer)
            return true;

        const int left = wait - (int)(clockMs() - now);
        if (wait > 0 && left > 0)
            sleepMs(left);
    }
}

static int runFile(const char* file, const KVL_Char* path)
{
    KVL_Context* context = KVL_CreateContext();
    if (!context) {
        fputs("kvxrun: out of memory\n", stderr);
        return exitScriptFailed;
    }

    const bool succeeded = KVL_CompileFile(context, path) == kvlOk &&
                           KVL_Call(KVL_ContextObject(context), NULL) == kvlOk &&
                           runTimers(context);
    if (!succeeded)
        printError(file, KVL_GetError(context));
    KVL_ReleaseContext(context);
    return succeeded ? EXIT_SUCCESS : exitScriptFailed;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fputs("usage: kvxrun script.kvx [arguments for the script]\n", stderr);
        return exitUsage;
    }
    KVL_Char* path = firstArgument(argv);
    if (!path) {
        fprintf(stderr, "kvxrun: %s is not valid text\n", argv[1]);
        return exitUsage;
    }
    const int status = runFile(argv[1], path);
    free(path);
    return status;
}

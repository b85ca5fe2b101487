// Runs a script, and then its timers for as long as one is running. The usage below says how.

#include "engine/api/korvane.h"
#include "examples/kvxrun/report.h"
#include "examples/kvxrun/script_text.h"
#include "examples/kvxrun/system.h"

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { exitScriptFailed = 1, exitUsage = 2 };
enum { noTimer = -1 };
// The engine's words for a file that it cannot read, whether it is the script or an include; the
// script's own has no place.
enum { errorOpeningFile = 45, noSource = -1 };

static const char usage[] =
    "usage: kvxrun FILE [ARGUMENT...]\n"
    "\n"
    "Compiles the script FILE, runs its top level, and then fires its timers and\n"
    "hands it the results of its Servers for as long as a timer is active or a\n"
    "Server runs. The \".kvx\" of FILE may be left off, and \"-\" reads the script\n"
    "from standard input. The script finds FILE and the ARGUMENTs in App.cmdLine,\n"
    "FILE at index 0.\n"
    "\n"
    "Exit status:\n"
    "  0  the script has run\n"
    "  1  it cannot be read, or it has failed to compile or to run; standard\n"
    "     error says why, or where, as FILE:LINE:COLUMN: message (error N)\n"
    "  2  no script is named, or its name is not valid text\n";

// KVL_TEXT would need C11.
static const KVL_Char standardInputName[] = {'<', 's', 't', 'd', 'i', 'n', '>', 0};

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

// Reads the script from standard input if there is no path.
static int runScript(const KVL_Char* name, const KVL_Char* path)
{
    KVL_Context* context = KVL_CreateContext();
    if (!context) {
        fputs("kvxrun: out of memory\n", stderr);
        return exitScriptFailed;
    }

    ScriptText script = {NULL, 0};
    if (!path) {
        readInputUnchanged();
        script = readScript(stdin);
        if (!script.units) {
            fputs("kvxrun: the standard input cannot be read\n", stderr);
            KVL_ReleaseContext(context);
            return exitScriptFailed;
        }
    }
    const int compiled = path ? KVL_CompileFile(context, path) : KVL_Compile(context, script.units);
    const bool succeeded = compiled == kvlOk &&
                           KVL_Call(KVL_ContextObject(context), NULL) == kvlOk &&
                           runTimers(context);
    if (!succeeded) {
        // The engine lends no text of its sources, so the file is read once more to show the line.
        int reason = 0;
        if (path)
            script = readScriptFile(path, &reason);
        const tErrorReport* error = KVL_GetError(context);
        if (error->code == errorOpeningFile && error->position.sourceId == noSource && reason)
            reportUnopened(name, reason);
        else
            reportError(name, error, &script);
    }
    releaseScript(&script);
    KVL_ReleaseContext(context);
    return succeeded ? EXIT_SUCCESS : exitScriptFailed;
}

int main(int argc, char** argv)
{
    if (argc < 2 || !*argv[1]) {
        fputs(usage, stderr);
        return exitUsage;
    }
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        fputs(usage, stdout);
        return EXIT_SUCCESS;
    }
    if (strcmp(argv[1], "-") == 0)
        return runScript(standardInputName, NULL);

    KVL_Char* path = firstArgument(argv);
    if (!path) {
        fprintf(stderr, "kvxrun: %s is not valid text\n", argv[1]);
        return exitUsage;
    }
    const int status = runScript(path, path);
    free(path);
    return status;
}

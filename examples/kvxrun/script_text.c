#include "examples/kvxrun/script_text.h"

#include "examples/kvxrun/system.h"
#include "examples/kvxrun/utf8.h"

#include <errno.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

static const unsigned char utf16Mark[] = {0xFF, 0xFE};
static const unsigned char utf8Mark[] = {0xEF, 0xBB, 0xBF};

static bool startsWith(const unsigned char* bytes, size_t size, const unsigned char* mark,
                       size_t markSize)
{
    return size >= markSize && memcmp(bytes, mark, markSize) == 0;
}

static ScriptText fromUtf16(const unsigned char* bytes, size_t size)
{
    ScriptText text = {calloc(size / 2 + 1, sizeof(KVL_Char)), size / 2};
    if (!text.units)
        text.length = 0;
    for (size_t i = 0; i < text.length; ++i)
        text.units[i] = (KVL_Char)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return text;
}

static ScriptText decodeScript(const unsigned char* bytes, size_t size)
{
    if (startsWith(bytes, size, utf16Mark, sizeof utf16Mark))
        return fromUtf16(bytes + sizeof utf16Mark, size - sizeof utf16Mark);

    // The mark counts only if something follows it. Past a zero byte the engine reads nothing.
    const bool isUtf8 =
        size > sizeof utf8Mark && startsWith(bytes, size, utf8Mark, sizeof utf8Mark);
    const unsigned char* zero = memchr(bytes, 0, size);
    if (zero)
        size = (size_t)(zero - bytes);
    ScriptText text = {NULL, 0};
    text.units = isUtf8 ? fromUtf8(bytes + sizeof utf8Mark, size - sizeof utf8Mark, &text.length)
                        : fromAnsi(bytes, size, &text.length);
    return text;
}

ScriptText readScript(FILE* stream)
{
    ScriptText text = {NULL, 0};
    unsigned char* bytes = NULL;
    size_t size = 0;
    size_t room = 0;
    for (;;) {
        if (size == room) {
            room = room ? 2 * room : 4096;
            unsigned char* larger = realloc(bytes, room);
            if (!larger)
                break;
            bytes = larger;
        }
        const size_t read = fread(bytes + size, 1, room - size, stream);
        size += read;
        if (read == 0) {
            if (!ferror(stream))
                text = decodeScript(bytes, size);
            break;
        }
    }
    free(bytes);
    return text;
}

static bool endsWithExtension(const KVL_Char* path, size_t length)
{
    static const char extension[] = ".kvx";
    const size_t size = sizeof extension - 1;
    if (length < size)
        return false;
    for (size_t i = 0; i < size; ++i) {
        KVL_Char unit = path[length - size + i];
        if (unit >= 'A' && unit <= 'Z')
            unit = (KVL_Char)(unit - 'A' + 'a');
        if (unit != extension[i])
            return false;
    }
    return true;
}

ScriptText readScriptFile(const KVL_Char* path, int* reason)
{
    ScriptText text = {NULL, 0};
    *reason = ENOMEM;
    size_t length = 0;
    while (path[length])
        ++length;
    KVL_Char* withExtension = calloc(length + 5, sizeof(KVL_Char));
    if (!withExtension)
        return text;
    memcpy(withExtension, path, length * sizeof(KVL_Char));
    const KVL_Char extension[] = {'.', 'k', 'v', 'x', 0};
    memcpy(withExtension + length, extension, sizeof extension);

    const KVL_Char* candidates[] = {path, endsWithExtension(path, length) ? NULL : withExtension};
    int reasons[] = {0, 0};
    for (size_t i = 0; i < 2 && !text.units && candidates[i]; ++i) {
        errno = 0;
        FILE* file = openForReading(candidates[i]);
        if (file) {
            // A folder opens, and fails only when it is read.
            text = readScript(file);
            reasons[i] = errno;
            fclose(file);
        } else {
            reasons[i] = errno;
        }
        if (text.units)
            reasons[i] = 0;
        else if (!reasons[i])
            reasons[i] = EIO;
    }
    free(withExtension);
    *reason = reasons[0] == ENOENT && reasons[1] ? reasons[1] : reasons[0];
    return text;
}

void releaseScript(ScriptText* text)
{
    free(text->units);
    text->units = NULL;
    text->length = 0;
}

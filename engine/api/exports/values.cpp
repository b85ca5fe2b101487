#include "engine/api/content.h"
#include "engine/api/exports/guarded.h"

#include <algorithm>

using namespace Korvane::KorvaneExternal;

namespace {

// The new content is made before the old one is released, since it may come out of that. Either
// may hold an object.
void replace(tContent* content, auto make)
{
    if (content)
        locked([&] { make().moveTo(*content); });
}

uint32_t countOf(int count)
{
    return static_cast<uint32_t>(std::max(count, 0));
}

// Out of line, so that making an array in a fresh record saves no registers.
[[gnu::noinline]] void replaceWithArray(tContent* content, uint32_t count)
{
    replace(content, [&] { return TContent::ofArray(count); });
}

} // namespace

void KVL_Initialize(tContent* content)
{
    if (content)
        TContent::clear(*content);
}

void KVL_ReleaseContent(tContent* content)
{
    if (content)
        guarded([&] { TContent::empty(*content); });
}

void KVL_InsertString(tContent* content, const KVL_Char* text)
{
    replace(content, [&] { return TContent::ofText(kvlString, text); });
}

void KVL_InsertClassName(tContent* content, const KVL_Char* name)
{
    replace(content, [&] { return TContent::ofText(kvlClassName, name); });
}

void KVL_InsertBuffer(tContent* content, const void* bytes, int size)
{
    replace(content, [&] { return TContent::ofBuffer(TBuffer(bytes, bytes ? countOf(size) : 0)); });
}

void KVL_InsertStringRef(tContent* content, const KVL_Char* text)
{
    replace(content, [&] { return TContent::borrowing(text); });
}

void KVL_InsertBufferRef(tContent* content, const void* bytes, int size)
{
    replace(content,
            [&] { return TContent::borrowing(static_cast<const uint8_t*>(bytes), countOf(size)); });
}

void KVL_InsertArray(tContent* content, int count)
{
    // Most hosts make the array of a call's arguments in a fresh record, at a high rate.
    if (content && content->tag < kvlString)
        TContent::makeArray(*content, countOf(count));
    else
        replaceWithArray(content, countOf(count));
}

void KVL_InsertObject(tContent* content, KVL_Object* object)
{
    replace(content, [&] { return TContent::ofObject(fromHandle(object)); });
}

void KVL_CopyContent(tContent* target, const tContent* source)
{
    if (source)
        replace(target, [&] { return TContent::copyOf(*source); });
}

void KVL_AssignContent(tContent* target, const tContent* source)
{
    if (!source)
        return;
    replace(target, [&] {
        if (target->tag == kvlUndef)
            return TContent::copyOf(*source);
        TValue value = contentToValue(target);
        value.setStrict(true);
        value.assign(contentToValue(source));
        return TContent::ofValue(value);
    });
}

int KVL_ConvertVariant(int tag, tContent* content)
{
    if (!content)
        return kvlNullArgument;
    if (content->tag == static_cast<uint32_t>(tag))
        return kvlOk;
    replace(content, [&] {
        TValue value = contentToValue(content);
        // An object arrives strict, and would convert back into an object.
        value.setStrict(false);
        value.convertTo(valueTypeOf(tag));
        return TContent::ofValue(value);
    });
    return kvlOk;
}

/*
 * Gives the tests a content record that cleans up after itself, and turns engine results into
 * short strings. call() and get() pass one Record as arguments or index, let the engine fill a
 * second, and hand that to show() before it is released, so that a test needs to compare just one
 * string. set() has nothing to show and returns the engine's status itself.
 */
#pragma once

#include "engine/api/korvane.h"
#include "platform/encoding.h"

#include <string>

// A record of the host's, released with its scope.
struct Record : tContent {
    // The other constructors delegate to this one, so the destructor finds an initialised record
    // even if nothing was put into it.
    Record() { KVL_Initialize(this); }
    Record(int32_t number) : Record()
    {
        tag = kvlInt;
        data.int32 = number;
    }
    Record(const char16_t* text) : Record() { KVL_InsertString(this, text); }
    Record(const Record& other) : Record() { KVL_CopyContent(this, &other); }
    ~Record() { KVL_ReleaseContent(this); }

    static Record list(std::initializer_list<Record> elements)
    {
        Record array;
        KVL_InsertArray(&array, static_cast<int>(elements.size()));
        // The array has as many slots as the list has elements, and target walks through them: {1,
        // 2} fills slots 0 and 1.
        tContent* target = array.data.array.elements;
        for (const Record& element : elements)
            KVL_CopyContent(target++, &element);
        return array;
    }

    // Gives the address of a temporary, as in Record(5).get(), where & is not allowed. The pointer
    // is good until the end of the full expression.
    const tContent* get() const { return this; }
};

// Such as [1, 'text', &<1 2>], where & marks what is borrowed.
inline std::string show(const tContent& content)
{
    const auto& data = content.data;
    const std::string mark = content.flags & kvlBorrowed ? "&" : "";
    std::string parts;
    switch (content.tag) {
    case kvlUndef:
        return "undef";
    case kvlBool:
        return data.boolean ? "true" : "false";
    case kvlInt:
        return std::to_string(data.int32);
    case kvlUInt:
        return std::to_string(data.uint32) + "u";
    case kvlInt64:
        return std::to_string(data.int64) + "L";
    case kvlFloat:
        return std::to_string(data.real);
    case kvlString:
        return mark + (data.text ? "'" + platform::toUtf8(data.text) + "'" : "no text");
    case kvlDate:
        return "date " + std::to_string(data.date);
    case kvlArray:
        // Elements show themselves, so a nested array gets its own brackets and an empty one gives
        // [].
        for (uint32_t i = 0; i < data.array.count; ++i)
            parts += (i > 0 ? ", " : "") + show(data.array.elements[i]);
        return "[" + parts + "]";
    case kvlBuffer:
        for (uint32_t i = 0; i < data.buffer.count; ++i)
            parts += (i > 0 ? " " : "") + std::to_string(data.buffer.bytes[i]);
        return mark + "<" + parts + ">";
    case kvlObject:
        return data.object ? platform::toUtf8(KVL_ClassName(KVL_ObjectClass(data.object))) : "null";
    default:
        return "tag " + std::to_string(content.tag);
    }
}

// What the function answers or the property holds, or else "failed".
inline std::string call(KVL_Object* object, const char16_t* name, const Record& arguments = {})
{
    // Plain values convert to Record, so call(object, u"later", 1) works; without arguments the
    // engine gets an initialised record, not a null pointer.
    Record result;
    return KVL_CallFunction(object, name, &arguments, &result) == kvlOk ? show(result) : "failed";
}

inline std::string get(KVL_Object* object, const char16_t* name, const Record& index = {})
{
    Record result;
    return KVL_GetProperty(object, name, &result, &index) == kvlOk ? show(result) : "failed";
}

inline int set(KVL_Object* object, const char16_t* name, const Record& value,
               const Record& index = {})
{
    return KVL_SetProperty(object, name, &value, &index);
}

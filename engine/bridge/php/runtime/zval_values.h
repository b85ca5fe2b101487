#pragma once

#include "engine/bridge/php/php_runtime.h"
#include "engine/bridge/php/runtime/zend.h"

namespace Korvane::php {

// The engine may still hold some when PHP ends, which must then let them go with the rest of its
// objects, so each is listed while it lives.
struct tPhpValue {
    tPhpValue();
    ~tPhpValue();
    tPhpValue(const tPhpValue&) = delete;
    tPhpValue& operator=(const tPhpValue&) = delete;

    zval value;
    tPhpValue* previous = nullptr;
    tPhpValue* next = nullptr;
};

// Lets go of every value that the engine holds, which is left undef. Destructors of PHP code may
// run, so this is for a guarded operation.
void releaseHeldValues();

inline zend_class_entry* entryOf(tPhpClass* phpClass)
{
    return reinterpret_cast<zend_class_entry*>(phpClass);
}

inline tPhpClass* classOf(zend_class_entry* entry)
{
    return reinterpret_cast<tPhpClass*>(entry);
}

// A new holder of the object or resource.
tPhpValue* holdValue(const zval& value);

// Tells what a PHP value is. An array that holds itself, or one nested too deeply, is null there.
void writeZval(const zval& value, IValueWriter& out);

// Builds a PHP value from what it is told, into a target that starts as null and is the caller's.
class TZvalWriter final : public IValueWriter {
public:
    explicit TZvalWriter(zval& target);
    ~TZvalWriter();
    TZvalWriter(const TZvalWriter&) = delete;
    TZvalWriter& operator=(const TZvalWriter&) = delete;

    void writeNull() override;
    void writeBool(bool value) override;
    void writeInteger(int64_t value) override;
    void writeDouble(double value) override;
    void writeBytes(std::string_view bytes) override;
    void beginArray() override;
    void writeIndex(int64_t key) override;
    void writeName(std::string_view key) override;
    void endArray() override;
    void writePhpValue(tPhpValue* value, tPhpClass*, std::string_view) override;

private:
    // The engine nests no deeper than this.
    static constexpr int maxDepth = 260;

    struct tLevel {
        HashTable* table;
        zend_string* name;
        zend_long index;
        bool hasIndex;
    };

    void place(zval& value);

    zval& target;
    tLevel levels[maxDepth];
    int depth = 0;
    // Levels that were too deep to build, whose parts are dropped.
    int ignored = 0;
};

// The arguments of a call, from an array of the engine: the elements in their order.
class TArgumentList {
public:
    explicit TArgumentList(const IValueSource& arguments);
    ~TArgumentList();
    TArgumentList(const TArgumentList&) = delete;
    TArgumentList& operator=(const TArgumentList&) = delete;

    uint32_t count() const { return elementCount; }
    zval* values() { return elements; }

private:
    zval array;
    zval* elements = nullptr;
    uint32_t elementCount = 0;
};

} // namespace Korvane::php

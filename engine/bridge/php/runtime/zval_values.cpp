#include "engine/bridge/php/runtime/zval_values.h"

#include <algorithm>
#include <utility>

namespace Korvane::php {
namespace {

// Deeper arrays are null, as are those that hold themselves.
constexpr int maxNesting = 256;

class TZvalReader {
public:
    explicit TZvalReader(IValueWriter& out) : out(out) {}

    void write(const zval& original)
    {
        const zval* value = &original;
        if (Z_TYPE_P(value) == IS_INDIRECT)
            value = Z_INDIRECT_P(value);
        ZVAL_DEREF(value);
        switch (Z_TYPE_P(value)) {
        case IS_FALSE:
            return out.writeBool(false);
        case IS_TRUE:
            return out.writeBool(true);
        case IS_LONG:
            return out.writeInteger(Z_LVAL_P(value));
        case IS_DOUBLE:
            return out.writeDouble(Z_DVAL_P(value));
        case IS_STRING:
            return out.writeBytes({Z_STRVAL_P(value), Z_STRLEN_P(value)});
        case IS_ARRAY:
            return writeArray(Z_ARRVAL_P(value));
        case IS_OBJECT: {
            zend_class_entry* entry = Z_OBJCE_P(value);
            return out.writePhpValue(holdValue(*value), reinterpret_cast<tPhpClass*>(entry),
                                     {ZSTR_VAL(entry->name), ZSTR_LEN(entry->name)});
        }
        case IS_RESOURCE:
            return out.writePhpValue(holdValue(*value), nullptr, {});
        default:
            return out.writeNull();
        }
    }

private:
    void writeArray(HashTable* table)
    {
        HashTable** const end = trail + depth;
        if (depth == maxNesting || std::find(trail, end, table) != end)
            return out.writeNull();
        trail[depth++] = table;
        out.beginArray();
        zend_ulong index;
        zend_string* name;
        zval* element;
        ZEND_HASH_FOREACH_KEY_VAL(table, index, name, element)
        {
            if (name)
                out.writeName({ZSTR_VAL(name), ZSTR_LEN(name)});
            else
                out.writeIndex(static_cast<zend_long>(index));
            write(*element);
        }
        ZEND_HASH_FOREACH_END();
        out.endArray();
        --depth;
    }

    IValueWriter& out;
    HashTable* trail[maxNesting];
    int depth = 0;
};

// The newest first.
tPhpValue* heldValues = nullptr;

void unlist(tPhpValue& held)
{
    if (held.previous)
        held.previous->next = held.next;
    else if (heldValues == &held)
        heldValues = held.next;
    if (held.next)
        held.next->previous = held.previous;
    held.previous = held.next = nullptr;
}

} // namespace

tPhpValue::tPhpValue() : next(heldValues)
{
    ZVAL_UNDEF(&value);
    if (next)
        next->previous = this;
    heldValues = this;
}

tPhpValue::~tPhpValue()
{
    unlist(*this);
}

void releaseHeldValues()
{
    // Destructors may hand new values to the engine, which are let go too.
    while (tPhpValue* held = heldValues) {
        // Its holder may go in what runs.
        unlist(*held);
        zval value;
        ZVAL_COPY_VALUE(&value, &held->value);
        ZVAL_UNDEF(&held->value);
        zval_ptr_dtor(&value);
    }
}

tPhpValue* holdValue(const zval& value)
{
    auto* held = new tPhpValue;
    ZVAL_COPY(&held->value, &value);
    return held;
}

void writeZval(const zval& value, IValueWriter& out)
{
    TZvalReader(out).write(value);
}

TZvalWriter::TZvalWriter(zval& target) : target(target)
{
    ZVAL_NULL(&target);
}

// A writer that was left half-way has its names to give back.
TZvalWriter::~TZvalWriter()
{
    for (int i = 0; i < depth; ++i) {
        if (levels[i].name)
            zend_string_release(levels[i].name);
    }
}

void TZvalWriter::writeNull()
{
    zval value;
    ZVAL_NULL(&value);
    place(value);
}

void TZvalWriter::writeBool(bool flag)
{
    zval value;
    ZVAL_BOOL(&value, flag);
    place(value);
}

void TZvalWriter::writeInteger(int64_t number)
{
    zval value;
    ZVAL_LONG(&value, number);
    place(value);
}

void TZvalWriter::writeDouble(double number)
{
    zval value;
    ZVAL_DOUBLE(&value, number);
    place(value);
}

void TZvalWriter::writeBytes(std::string_view bytes)
{
    zval value;
    ZVAL_STRINGL_FAST(&value, bytes.data(), bytes.size());
    place(value);
}

void TZvalWriter::beginArray()
{
    if (ignored || depth == maxDepth) {
        ++ignored;
        return;
    }
    zval value;
    array_init(&value);
    HashTable* const table = Z_ARRVAL(value);
    place(value);
    levels[depth++] = {table, nullptr, 0, false};
}

void TZvalWriter::writeIndex(int64_t key)
{
    if (ignored || depth == 0)
        return;
    levels[depth - 1].index = key;
    levels[depth - 1].hasIndex = true;
}

void TZvalWriter::writeName(std::string_view key)
{
    if (ignored || depth == 0)
        return;
    tLevel& level = levels[depth - 1];
    if (level.name)
        zend_string_release(level.name);
    level.name = zend_string_init(key.data(), key.size(), false);
}

void TZvalWriter::endArray()
{
    if (ignored)
        --ignored;
    else if (depth > 0)
        --depth;
}

void TZvalWriter::writePhpValue(tPhpValue* held, tPhpClass*, std::string_view)
{
    zval value;
    ZVAL_COPY_VALUE(&value, &held->value);
    delete held;
    place(value);
}

void TZvalWriter::place(zval& value)
{
    if (ignored) {
        zval_ptr_dtor(&value);
    } else if (depth == 0) {
        zval_ptr_dtor(&target);
        ZVAL_COPY_VALUE(&target, &value);
    } else {
        tLevel& level = levels[depth - 1];
        if (level.name) {
            // A name such as "7" is the index 7, as it is in PHP code.
            zend_symtable_update(level.table, level.name, &value);
            zend_string_release(std::exchange(level.name, nullptr));
        } else if (level.hasIndex) {
            zend_hash_index_update(level.table, level.index, &value);
        } else {
            zend_hash_next_index_insert(level.table, &value);
        }
        level.hasIndex = false;
    }
}

TArgumentList::TArgumentList(const IValueSource& arguments)
{
    ZVAL_NULL(&array);
    {
        TZvalWriter writer(array);
        arguments.writeTo(writer);
    }
    if (Z_TYPE(array) != IS_ARRAY)
        return;
    HashTable* const table = Z_ARRVAL(array);
    elements = static_cast<zval*>(safe_emalloc(zend_hash_num_elements(table), sizeof(zval), 0));
    zval* element;
    ZEND_HASH_FOREACH_VAL(table, element)
    {
        ZVAL_COPY(&elements[elementCount++], element);
    }
    ZEND_HASH_FOREACH_END();
}

TArgumentList::~TArgumentList()
{
    for (uint32_t i = 0; i < elementCount; ++i)
        zval_ptr_dtor(&elements[i]);
    if (elements)
        efree(elements);
    zval_ptr_dtor(&array);
}

} // namespace Korvane::php

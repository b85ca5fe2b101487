#pragma once

#include "engine/api/handles.h"
#include "engine/core/block_pool.h"
#include "engine/core/io/engine_lock.h"
#include "engine/language/program/script_object.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

namespace Korvane::KorvaneExternal {

inline std::span<tContent> elementsOf(const tContent& array)
{
    const auto& [elements, count] = array.data.array;
    return {elements, elements ? count : 0};
}

// An object that the host uses, with a reference of its own, under the engine's lock. The lock is
// taken before anything of the object is read, since another thread may change or end it until
// then, and given up after the reference, whose release may end the object.
class [[nodiscard]] TObjectHold {
public:
    [[gnu::always_inline]] explicit TObjectHold(IObject& used)
        : object(&used), found(bindingOf(used))
    {}
    TObjectHold(const TObjectHold&) = delete;
    TObjectHold& operator=(const TObjectHold&) = delete;

    IObject& operator*() const { return *object; }
    // The script object behind the object, as found when the hold began: it stays the same.
    tBinding binding() const { return found; }

private:
    const std::lock_guard<TEngineLock> entered{TEngineLock::engine()};
    const TObjectPointer object;
    const tBinding found;
};

// The value shares nothing that the record only borrows. Numbers and truth values, which most calls
// of a host pass, are converted inline, an int with one test.
TValue convertContent(const tContent& content);

inline TValue contentToValue(const tContent& content)
{
    const auto& data = content.data;
    if (content.tag == kvlInt) [[likely]]
        return data.int32;
    switch (content.tag) {
    case kvlBool:
        return data.boolean != 0;
    case kvlUInt:
        return data.uint32;
    case kvlInt64:
        return data.int64;
    case kvlFloat:
        return data.real;
    default:
        return convertContent(content);
    }
}

// Null is undef.
inline TValue contentToValue(const tContent* content)
{
    return content ? contentToValue(*content) : TValue();
}

// The type of value that records with the tag turn into.
TValueType valueTypeOf(int tag);

// A record that is released with its scope. When memory runs out, the makers answer an empty
// content of the right kind.
class TContent {
public:
    TContent() { clear(record); }
    TContent(TContent&& other) noexcept : record(other.record) { clear(other.record); }
    ~TContent() { release(record); }

    // A lent record borrows the value's texts and bytes.
    static TContent ofValue(const TValue& value, bool lend = false);
    // Puts the value into the host's record, whose content is released last. Nothing or an int
    // over a record that holds a number or nothing, what most calls answer, is written inline.
    static void deliver(const TValue& value, tContent& target)
    {
        const bool holdsNumber = target.tag < kvlString;
        if (holdsNumber && value.type() == TValueType::int32) {
            clear(target);
            target.tag = kvlInt;
            target.data.int32 = value.asInt();
        } else if (holdsNumber && value.isUndef()) {
            clear(target);
        } else {
            deliverOther(value, target);
        }
    }
    static TContent ofText(uint32_t tag, const TString& text);
    static TContent ofBuffer(const TBuffer& bytes);
    static TContent ofObject(IObject* object);
    static TContent ofArray(uint32_t count);
    // Makes an array in a record that holds nothing, such as a host's fresh one, where it is. The
    // few elements of a call's arguments take the thread's spare block, with no call.
    static void makeArray(tContent& target, uint32_t count) noexcept
    {
        auto* const elements =
            count - 1 < fewElements ? static_cast<tContent*>(TBlockPool::takeSpare()) : nullptr;
        if (!elements) {
            makeArrayOtherwise(target, count);
            return;
        }
        for (tContent& element : std::span(elements, count)) {
            clear(element);
            keepApart();
        }
        clear(target);
        target.tag = kvlArray;
        target.data.array = {elements, count};
    }
    static TContent borrowing(const char16_t* text);
    static TContent borrowing(const uint8_t* bytes, uint32_t count);
    static TContent copyOf(const tContent& source);

    tContent* get() { return &record; }
    // Takes the place of what the host's record holds, which is released last.
    void moveTo(tContent& target) && { swapFields(record, target); }

    static void clear(tContent& content) { std::memset(&content, 0, sizeof content); }
    // Makes the host's record undef, and then releases what it held. An array of numbers, what
    // hosts release most, is taken apart here with no call but the pool's.
    static void empty(tContent& record)
    {
        if (record.tag < kvlString) {
            clear(record);
        } else if (record.tag == kvlArray && isListOfNumbers(record)) {
            void* const block = record.data.array.elements;
            clear(record);
            TBlockPool::free(block);
        } else {
            emptyHeld(record);
        }
    }

private:
    static constexpr uint32_t fewElements = TBlockPool::smallBlockSize / sizeof(tContent);

    static void makeArrayOtherwise(tContent& target, uint32_t count) noexcept;

    static void deliverOther(const TValue& value, tContent& target);
    explicit TContent(uint32_t tag) : TContent() { record.tag = tag; }

    static TContent convert(const TValue& value, bool lend, size_t& elementsLeft);
    static TContent convertArray(const TArray& array, bool lend, size_t& elementsLeft);

    static void release(const tContent& content)
    {
        if (content.tag >= kvlString)
            releasePayload(content);
    }

    static void releasePayload(const tContent& content);
    static void emptyHeld(tContent& record);
    static void releaseElements(std::span<tContent> elements);
    // An array of the host's own, whose elements hold numbers or nothing. Its flags are read apart
    // from its tag, as they were stored.
    static bool isListOfNumbers(const tContent& array)
    {
        keepApart();
        if (array.flags & kvlBorrowed)
            return false;
        for (const tContent& element : elementsOf(array)) {
            if (element.tag >= kvlString)
                return false;
        }
        return true;
    }

    // A record that the host, or a constructor here, has just written field by field, read whole
    // would keep the processor waiting until those stores are done; read as it was written, it
    // comes at once. The compiler would merge the moves of neighbouring fields into moves that
    // straddle them, so each field is moved apart from the next.
    static void swapFields(tContent& one, tContent& other)
    {
        std::swap(one.tag, other.tag);
        keepApart();
        std::swap(one.flags, other.flags);
        keepApart();
        swapBytes<offsetof(tContent, data), sizeof(uint64_t)>(one, other);
        constexpr size_t countAt = offsetof(tContent, data.array.count);
        if constexpr (countAt >= offsetof(tContent, data) + sizeof(uint64_t)) {
            keepApart();
            swapBytes<countAt, sizeof(uint32_t)>(one, other);
        }
    }
    static void keepApart() { std::atomic_signal_fence(std::memory_order_seq_cst); }

    template <size_t offset, size_t size>
    static void swapBytes(tContent& one, tContent& other)
    {
        std::byte* const first = reinterpret_cast<std::byte*>(&one) + offset;
        std::byte* const second = reinterpret_cast<std::byte*>(&other) + offset;
        std::byte kept[size];
        std::memcpy(kept, first, size);
        std::memcpy(first, second, size);
        std::memcpy(second, kept, size);
    }

    tContent record;
};

// A value as a callback sees it. Its texts and bytes stay whatever the callback does to the script.
class TLentContent {
public:
    explicit TLentContent(const TValue& value)
        : lender(value), content(TContent::ofValue(lender, true))
    {}

    tContent* get() { return content.get(); }

private:
    const TValue lender;
    TContent content;
};

} // namespace Korvane::KorvaneExternal

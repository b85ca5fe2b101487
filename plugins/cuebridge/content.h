#pragma once

#include "engine/api/korvane.h"

#include <concepts>
#include <span>
#include <string_view>
#include <utility>

namespace cuebridge {

// Looks at a value record without owning it. Whatever a script has put there, every question has a
// harmless answer: an element that is missing is undef, and bytes or text of another type are
// empty.
class CContentView {
public:
    CContentView() = default;
    CContentView(const tContent& content) : content(content) {}
    CContentView(int32_t number) : content(recordOf(number)) {}
    CContentView(uint32_t number) : content(recordOf(number)) {}
    CContentView(std::same_as<bool> auto truth) : content(recordOf(truth)) {}

    // The record of what a view can be made of. A number or a truth value is made where the record
    // goes, as an element of an array of arguments, since a copy of a record just made would wait
    // for the separate stores of its fields.
    static tContent recordOf(int32_t number) { return {kvlInt, 0, {.int32 = number}}; }
    static tContent recordOf(uint32_t number) { return {kvlUInt, 0, {.uint32 = number}}; }
    static tContent recordOf(std::same_as<bool> auto truth)
    {
        return {kvlBool, 0, {.boolean = truth}};
    }
    static const tContent& recordOf(const CContentView& view) { return view.content; }

    explicit CContentView(std::span<const tContent> elements)
        : content{kvlArray,
                  0,
                  {.array = {const_cast<tContent*>(elements.data()), uint32_t(elements.size())}}}
    {}

    static CContentView ofBytes(std::span<const uint8_t> bytes)
    {
        return tContent{kvlBuffer, kvlBorrowed, {.buffer = {bytes.data(), uint32_t(bytes.size())}}};
    }

    const tContent& record() const { return content; }

    bool isUndef() const { return content.tag == kvlUndef; }
    bool isBool() const { return content.tag == kvlBool; }
    bool isInt() const { return content.tag == kvlInt; }
    // An int or a uint, and nothing else that could be counted with.
    bool isNumber() const { return isInt() || content.tag == kvlUInt; }
    bool isString() const { return content.tag == kvlString; }
    bool isArray() const { return content.tag == kvlArray; }
    bool isBuffer() const { return content.tag == kvlBuffer; }

    int32_t numberOr(int32_t otherwise) const
    {
        return isNumber() ? content.data.int32 : otherwise;
    }

    // That of a number or a bool, and 0 for the rest.
    int32_t value() const { return isBool() ? content.data.boolean : numberOr(0); }
    // Only the low byte counts, so 256 is false.
    bool flag() const { return static_cast<uint8_t>(value()) != 0; }

    // These take any value, and convert it as the language does.
    int32_t toInt() const;
    uint32_t toUInt() const;
    double toFloat() const;

    size_t size() const { return isArray() ? content.data.array.count : 0; }
    CContentView operator[](size_t index) const
    {
        return index < size() ? CContentView(content.data.array.elements[index]) : CContentView();
    }

    std::span<const uint8_t> bytes() const;
    std::u16string_view text() const;

protected:
    tContent content{};
};

// Owns a value record. What that points to is the engine's memory, and goes back to the engine.
class CContent : public CContentView {
public:
    static constexpr size_t maxBufferSize = INT32_MAX;

    CContent() = default;
    CContent(std::integral auto number) : CContentView(number) {}
    CContent(CContent&& other) noexcept : CContentView(other.release()) {}
    CContent& operator=(CContent other) noexcept
    {
        std::swap(content, other.content);
        return *this;
    }

    ~CContent()
    {
        // Undef and the numbers, which come first, own nothing.
        if (content.tag > kvlFloat)
            KVL_ReleaseContent(&content);
    }

    static CContent copyOf(const CContentView& source);
    static CContent converted(const CContentView& source, int tag);
    // Empty if there are too many bytes.
    static CContent buffer(std::span<const uint8_t> bytes);
    // From the ANSI code page, and cut to the length of the host's texts. Null is the empty text.
    static CContent hostText(const char* text);

    template <typename... Elements>
    static CContent array(const Elements&... elements)
    {
        const tContent records[] = {recordOf(elements)...};
        return copyOf(CContentView(records));
    }

    // For the engine to fill.
    tContent* receiver() { return &content; }
    // For the engine to keep.
    [[nodiscard]] tContent release() { return std::exchange(content, {}); }
};

} // namespace cuebridge

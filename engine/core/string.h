#pragma once

#include "engine/core/ascii.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

// An integer that would silently become a unit of text. TString::fromInt makes its digits instead.
template <typename Number, typename Unit>
concept OtherInteger = std::integral<Number> && !std::same_as<Number, Unit>;

// Shared, copy-on-write text that always ends in a zero unit and may hold others.
//
// A string is one pointer and may be moved bytewise. Its count is not
// atomic: a string and its copies belong to one thread at a time, and TString(text.view()) makes
// one that can be handed to another.
//
// Nothing throws. When a text would be too large or memory runs out, a change answers false and
// leaves the string as it was, and a new string comes out empty. The argument of a change may lie
// inside the string itself.
template <typename Unit>
class TBasicString {
public:
    using View = std::basic_string_view<Unit>;

    constexpr TBasicString() = default;
    TBasicString(View text);
    // Null gives the empty string.
    TBasicString(const Unit* text) : TBasicString(text ? View(text) : View()) {}

    TBasicString(const TBasicString& other) noexcept : header(other.header)
    {
        if (header)
            ++header->refCount;
    }

    TBasicString(TBasicString&& other) noexcept : header(std::exchange(other.header, nullptr)) {}

    TBasicString& operator=(TBasicString other) noexcept
    {
        std::swap(header, other.header);
        return *this;
    }

    ~TBasicString()
    {
        if (header)
            header->release();
    }

    static TBasicString fromInt(int32_t value) { return fromInt64(value); }
    static TBasicString fromUInt(uint32_t value) { return fromInt64(value); }
    static TBasicString fromInt64(int64_t value);
    // Fixed notation with six decimals, or "inf", "-inf" or "nan".
    static TBasicString fromDouble(double value);

    size_t length() const { return header ? header->length : 0; }
    bool isEmpty() const { return length() == 0; }
    // Never null.
    const Unit* c_str() const { return header ? header->text() : &terminator; }
    View view() const { return {c_str(), length()}; }
    operator View() const { return view(); }
    const Unit* begin() const { return c_str(); }
    const Unit* end() const { return c_str() + length(); }
    // The index may be the length, where the terminator is.
    Unit operator[](size_t index) const { return c_str()[index]; }

    // These two ignore the case of A to Z, as names and script comparisons do.
    bool equals(View other) const { return equalsIgnoringCase(view(), other); }
    int compare(View other) const { return compareIgnoringCase(view(), other); }
    // Compares exactly, except that an empty text differs even from another empty one.
    bool notEquals(View other) const { return isEmpty() || view() != other; }
    // Compares exactly, as bytes, which is quicker than unit by unit.
    friend bool operator==(View a, View b)
    {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(Unit)) == 0;
    }

    // The searches answer an index or -1, and never find an empty text. A backward search finds
    // what lies wholly at or before `last`, where -1 stands for the end.
    int32_t find(View search, int32_t start = 0) const;
    int32_t reverseFind(View search, int32_t last = -1) const;
    int32_t reverseFindChar(Unit unit, int32_t last = -1) const
    {
        return reverseFind({&unit, 1}, last);
    }

    // A negative count reaches to the end; a negative position gives the whole string.
    [[nodiscard]] TBasicString mid(int32_t position, int32_t count = -1) const;

    static TBasicString concatenate(View a, View b);
    friend TBasicString operator+(View a, View b) { return concatenate(a, b); }
    friend TBasicString operator+(View a, Unit b) { return concatenate(a, {&b, 1}); }
    template <OtherInteger<Unit> Number>
    friend TBasicString operator+(View a, Number b) = delete;

    void clear() { *this = {}; }

    // Takes amortised constant time for each unit.
    bool append(View text)
    {
        if (!hasRoomFor(text.size()))
            return splice(length(), 0, text);
        View::traits_type::copy(header->text() + header->length, text.data(), text.size());
        header->setLength(header->length + text.size());
        return true;
    }

    bool append(Unit unit) { return append({&unit, 1}); }
    template <OtherInteger<Unit> Number>
    bool append(Number unit) = delete;
    // A position beyond the end appends; a negative one changes nothing.
    bool insert(int32_t position, View text);
    bool insert(int32_t position, Unit unit) { return insert(position, {&unit, 1}); }
    template <OtherInteger<Unit> Number>
    bool insert(int32_t position, Number unit) = delete;
    // A negative count reaches to the end; a position outside the text changes nothing.
    bool remove(int32_t position, int32_t count = -1);
    // Cuts the text, or pads it with zero units.
    bool setLength(uint64_t length);
    // Makes the text private, with room for `capacity` units in all.
    bool reserve(uint64_t capacity);
    // The length() units, made private first. Null when there are none or that fails.
    Unit* writableText();

    // The C interface holds a string by the address of its text, null for an empty one. share()
    // gives that address one reference, adopt() takes it back, and retain() makes a string with a
    // reference of its own.
    [[nodiscard]] const Unit* share() const
    {
        if (isEmpty())
            return nullptr;
        ++header->refCount;
        return header->text();
    }

    static TBasicString adopt(const Unit* shared)
    {
        TBasicString string;
        if (shared)
            string.header = reinterpret_cast<tHeader*>(const_cast<Unit*>(shared)) - 1;
        return string;
    }

    static TBasicString retain(const Unit* shared)
    {
        TBasicString string = adopt(shared);
        if (string.header)
            ++string.header->refCount;
        return string;
    }

private:
    // Stands directly before the text. The capacity does not count the terminator.
    struct tHeader {
        uint32_t length;
        uint32_t capacity;
        uint32_t refCount;

        Unit* text() { return reinterpret_cast<Unit*>(this + 1); }

        void setLength(size_t units)
        {
            length = static_cast<uint32_t>(units);
            text()[units] = 0;
        }

        void release()
        {
            if (--refCount == 0)
                destroy();
        }

        void destroy();
    };

    static constexpr Unit terminator = 0;

    static TBasicString allocate(uint64_t capacity, size_t outgrownLength = 0);

    // Whether the text is private and can take that many more units where it is.
    bool hasRoomFor(uint64_t added) const
    {
        return header && header->refCount == 1 && added <= header->capacity - header->length;
    }

    bool splice(size_t position, size_t removed, View inserted);

    tHeader* header = nullptr;
};

// UTF-16, the text of the whole engine.
using TString = TBasicString<char16_t>;
// Bytes of text: UTF-8 or Latin-1.
using TStringA = TBasicString<char>;

extern template class TBasicString<char16_t>;
extern template class TBasicString<char>;

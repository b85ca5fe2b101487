#include "engine/core/string.h"

#include "engine/core/block_pool.h"
#include "engine/core/splice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr int decimals = 6;
// The sign, the digits of the largest double, the point and the decimals.
constexpr size_t longestNumber = 1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + decimals;

template <typename Unit>
TBasicString<Unit> fromAscii(std::string_view number)
{
    Unit units[longestNumber];
    std::copy(number.begin(), number.end(), units);
    return std::basic_string_view<Unit>(units, number.size());
}

int32_t toIndex(size_t position)
{
    return position == std::string_view::npos ? -1 : static_cast<int32_t>(position);
}

} // namespace

template <typename Unit>
void TBasicString<Unit>::tHeader::destroy()
{
    TBlockPool::free(this);
}

// An empty text in a private block, or no block at all.
template <typename Unit>
TBasicString<Unit> TBasicString<Unit>::allocate(uint64_t capacity, size_t outgrownLength)
{
    TBasicString string;
    if (capacity > TBlockPool::maxBlockSize)
        return string;

    constexpr size_t overhead = sizeof(tHeader) + sizeof terminator;
    // The old block held the overhead too; leaving it out would make short texts grow by steps.
    const size_t oldBlockSize = outgrownLength ? overhead + outgrownLength * sizeof(Unit) : 0;
    const auto block = TBlockPool::allocGrown(overhead + capacity * sizeof(Unit), oldBlockSize);
    if (block.address) {
        const auto granted = static_cast<uint32_t>((block.size - overhead) / sizeof(Unit));
        string.header = new (block.address) tHeader{0, granted, 1};
        string.header->setLength(0);
    }
    return string;
}

template <typename Unit>
TBasicString<Unit>::TBasicString(View text) : TBasicString(concatenate(text, {}))
{}

template <typename Unit>
TBasicString<Unit> TBasicString<Unit>::concatenate(View a, View b)
{
    const tSplice<Unit> edit{a, a.size(), 0, b};
    if (edit.newSize() == 0)
        return {};

    TBasicString joined = allocate(edit.newSize());
    if (joined.header) {
        edit.writeTo(joined.header->text());
        joined.header->setLength(a.size() + b.size());
    }
    return joined;
}

template <typename Unit>
TBasicString<Unit> TBasicString<Unit>::fromInt64(int64_t value)
{
    char number[longestNumber];
    return fromAscii<Unit>({number, std::to_chars(number, std::end(number), value).ptr});
}

template <typename Unit>
TBasicString<Unit> TBasicString<Unit>::fromDouble(double value)
{
    // The sign of a NaN depends on the processor that made it.
    if (std::isnan(value))
        return fromAscii<Unit>("nan");

    char number[longestNumber];
    const auto written =
        std::to_chars(number, std::end(number), value, std::chars_format::fixed, decimals);
    return fromAscii<Unit>({number, written.ptr});
}

template <typename Unit>
int32_t TBasicString<Unit>::find(View search, int32_t start) const
{
    return search.empty() || start < 0 ? -1 : toIndex(view().find(search, start));
}

template <typename Unit>
int32_t TBasicString<Unit>::reverseFind(View search, int32_t last) const
{
    if (search.empty() || last < -1)
        return -1;
    const View searched = last == -1 ? view() : view().substr(0, static_cast<size_t>(last) + 1);
    return toIndex(searched.rfind(search));
}

template <typename Unit>
TBasicString<Unit> TBasicString<Unit>::mid(int32_t position, int32_t count) const
{
    if (position < 0)
        return *this;
    const size_t start = std::min<size_t>(position, length());
    const size_t units = clampCount(count, length() - start);
    return units == length() ? *this : TBasicString(view().substr(start, units));
}

template <typename Unit>
bool TBasicString<Unit>::insert(int32_t position, View text)
{
    return position < 0 || splice(std::min<size_t>(position, length()), 0, text);
}

template <typename Unit>
bool TBasicString<Unit>::remove(int32_t position, int32_t count)
{
    if (position < 0 || static_cast<size_t>(position) >= length())
        return true;
    return splice(position, clampCount(count, length() - position), {});
}

template <typename Unit>
bool TBasicString<Unit>::setLength(uint64_t newLength)
{
    if (newLength <= length())
        return remove(static_cast<int32_t>(newLength));
    if (!reserve(newLength))
        return false;
    std::fill(header->text() + header->length, header->text() + newLength, Unit{});
    header->setLength(static_cast<size_t>(newLength));
    return true;
}

template <typename Unit>
bool TBasicString<Unit>::reserve(uint64_t capacity)
{
    capacity = std::max<uint64_t>(capacity, length());
    if (capacity == 0 || hasRoomFor(capacity - length()))
        return true;

    TBasicString larger = allocate(capacity, capacity > length() ? length() : 0);
    if (!larger.header)
        return false;
    larger.append(view());
    *this = std::move(larger);
    return true;
}

template <typename Unit>
Unit* TBasicString<Unit>::writableText()
{
    return !isEmpty() && reserve(length()) ? header->text() : nullptr;
}

template <typename Unit>
bool TBasicString<Unit>::splice(size_t position, size_t removed, View inserted)
{
    if (removed == 0 && inserted.empty())
        return true;

    const tSplice<Unit> edit{view(), position, removed, inserted};
    if (edit.newSize() == 0) {
        clear();
        return true;
    }

    // The old block lives until the edit is done, since the inserted units may lie in it.
    TBasicString other;
    if (!hasRoomFor(edit.growth()) || !edit.worksInPlace()) {
        other = allocate(edit.newSize(), edit.growth() > 0 ? length() : 0);
        if (!other.header)
            return false;
        std::swap(header, other.header);
    }
    edit.writeTo(header->text());
    header->setLength(static_cast<size_t>(edit.newSize()));
    return true;
}

template class TBasicString<char16_t>;
template class TBasicString<char>;

#pragma once

#include "engine/core/buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <type_traits>

// Numbers as files and wire formats hold them. No address needs to be aligned.

// An integer, a float or an enum. A bool is not one, as most bytes are no valid bool.
template <typename T>
concept WireNumber = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>;

template <WireNumber T>
constexpr T loadNumber(const uint8_t* source, std::endian order)
{
    std::array<uint8_t, sizeof(T)> bytes{};
    std::copy_n(source, sizeof(T), bytes.begin());
    if (order != std::endian::native)
        std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<T>(bytes);
}

template <WireNumber T>
constexpr void storeNumber(uint8_t* target, T value, std::endian order)
{
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    if (order != std::endian::native)
        std::reverse(bytes.begin(), bytes.end());
    std::copy_n(bytes.begin(), sizeof(T), target);
}

template <WireNumber T>
constexpr T loadLittle(const uint8_t* source)
{
    return loadNumber<T>(source, std::endian::little);
}

template <WireNumber T>
constexpr T loadBig(const uint8_t* source)
{
    return loadNumber<T>(source, std::endian::big);
}

template <WireNumber T>
constexpr void storeLittle(uint8_t* target, T value)
{
    storeNumber(target, value, std::endian::little);
}

template <WireNumber T>
constexpr void storeBig(uint8_t* target, T value)
{
    storeNumber(target, value, std::endian::big);
}

// Reads fields from bytes that nobody vouches for. The first read beyond the end fails the reader
// for good and everything after it reads as zero or empty, so one look at ok() behind a whole
// record is enough.
class TByteReader {
public:
    explicit TByteReader(std::span<const uint8_t> input) : input(input) {}

    bool ok() const { return !failed; }
    size_t position() const { return offset; }
    size_t remaining() const { return input.size() - offset; }
    bool atEnd() const { return remaining() == 0; }

    // For a caller that finds a field it cannot accept.
    void fail()
    {
        failed = true;
        offset = input.size();
    }

    // The result points into the input.
    std::span<const uint8_t> bytes(uint64_t count)
    {
        if (count > remaining()) {
            fail();
            return {};
        }
        const auto field = input.subspan(offset, static_cast<size_t>(count));
        offset += field.size();
        return field;
    }

    std::span<const uint8_t> rest() { return bytes(remaining()); }
    void skip(uint64_t count) { bytes(count); }
    uint8_t byte() { return little<uint8_t>(); }

    template <WireNumber T>
    T number(std::endian order)
    {
        const auto field = bytes(sizeof(T));
        return field.empty() ? T{} : loadNumber<T>(field.data(), order);
    }

    template <WireNumber T>
    T little()
    {
        return number<T>(std::endian::little);
    }

    template <WireNumber T>
    T big()
    {
        return number<T>(std::endian::big);
    }

private:
    std::span<const uint8_t> input;
    size_t offset = 0;
    bool failed = false;
};

// Appends fields to a buffer. Once the buffer could not grow, nothing more is written.
class TByteWriter {
public:
    explicit TByteWriter(TBuffer& output) : output(output) {}

    bool ok() const { return !failed; }
    size_t position() const { return output.size(); }

    void bytes(std::span<const uint8_t> field) { failed = failed || !output.append(field); }
    void zeros(uint32_t count) { failed = failed || !output.resize(uint64_t{position()} + count); }
    void byte(uint8_t value) { little(value); }

    template <WireNumber T>
    void number(T value, std::endian order)
    {
        uint8_t field[sizeof(T)];
        storeNumber(field, value, order);
        bytes(field);
    }

    template <WireNumber T>
    void little(T value)
    {
        number(value, std::endian::little);
    }

    template <WireNumber T>
    void big(T value)
    {
        number(value, std::endian::big);
    }

private:
    TBuffer& output;
    bool failed = false;
};

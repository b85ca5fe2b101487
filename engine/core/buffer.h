#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

// Shared, copy-on-write bytes. A buffer converts to std::span<const uint8_t>.
//
// A buffer is one pointer and may be moved bytewise. Its count is not atomic: a buffer and its
// copies belong to one thread at a time, and left() makes one that can be handed to another.
//
// Nothing throws. When the bytes would be too many or memory runs out, a change answers false and
// leaves the buffer as it was, and a new buffer comes out empty. The argument of a change may lie
// inside the buffer itself.
class TBuffer {
public:
    using Bytes = std::span<const uint8_t>;

    constexpr TBuffer() = default;
    explicit TBuffer(Bytes bytes) { append(bytes); }
    TBuffer(const void* bytes, size_t size)
        : TBuffer(Bytes(static_cast<const uint8_t*>(bytes), size))
    {}

    TBuffer(const TBuffer& other) noexcept : header(other.header)
    {
        if (header)
            ++header->refCount;
    }

    TBuffer(TBuffer&& other) noexcept : header(std::exchange(other.header, nullptr)) {}

    TBuffer& operator=(TBuffer other) noexcept
    {
        std::swap(header, other.header);
        return *this;
    }

    ~TBuffer()
    {
        if (header)
            header->release();
    }

    // A buffer over memory that stays the caller's and has to outlive every copy. Changes write
    // into that memory for as long as the buffer is unshared and fits.
    static TBuffer wrap(std::span<uint8_t> memory);
    bool isWrapped() const { return header && header->data != header->ownBytes(); }

    size_t size() const { return header ? header->size : 0; }
    bool isEmpty() const { return size() == 0; }
    // May be null when the buffer is empty.
    const uint8_t* data() const { return header ? header->data : nullptr; }
    Bytes bytes() const { return {data(), size()}; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }
    uint8_t operator[](size_t index) const { return header->data[index]; }

    // The little-endian number at the offset, if all of it is there.
    std::optional<uint32_t> readU32(size_t offset) const;
    bool equals(Bytes other) const;
    friend bool operator==(const TBuffer& a, const TBuffer& b) { return a.equals(b); }

    // A copy of the first bytes that shares nothing; a negative count takes all.
    [[nodiscard]] TBuffer left(int32_t count = -1) const;
    [[nodiscard]] TBuffer operator+(Bytes other) const;

    // The zlib stream of the bytes.
    [[nodiscard]] TBuffer compress() const;
    // What the zlib stream at the start of the bytes holds; empty if it is damaged or cut short.
    [[nodiscard]] TBuffer uncompress() const;

    void clear() { *this = {}; }
    bool assign(Bytes bytes) { return splice(0, size(), bytes); }

    // Takes amortised constant time for each byte.
    bool append(Bytes bytes) { return splice(size(), 0, bytes); }

    bool append(uint8_t byte)
    {
        if (!hasRoomFor(1))
            return append({&byte, 1});
        header->data[header->size++] = byte;
        return true;
    }

    // A position beyond the end changes nothing.
    bool insert(size_t position, Bytes bytes);
    bool insert(size_t position, uint8_t byte) { return insert(position, {&byte, 1}); }
    // A negative count reaches to the end; a position outside the bytes changes nothing.
    bool erase(size_t position, int32_t count = -1);
    // Cuts the bytes, or pads them with zeros. Cutting an unshared buffer keeps its room.
    bool resize(uint64_t size);
    // Makes the bytes private, with room for `capacity` in all.
    bool reserve(uint64_t capacity);
    // The size() bytes, made private first. Null when there are none or that fails.
    uint8_t* writableData();

    // The C interface holds a buffer by the address of its bytes, null for an empty one. share()
    // gives that address one reference (wrapped bytes are copied for it), adopt() takes it back,
    // and retain() makes a buffer with a reference of its own.
    [[nodiscard]] const uint8_t* share() const;
    static TBuffer adopt(const uint8_t* shared);
    static TBuffer retain(const uint8_t* shared);

private:
    // Stands directly before the bytes, unless they are wrapped.
    struct alignas(8) tHeader {
        uint32_t size;
        uint32_t capacity;
        uint32_t refCount;
        uint8_t* data;

        uint8_t* ownBytes() { return reinterpret_cast<uint8_t*>(this + 1); }

        void release()
        {
            if (--refCount == 0)
                destroy();
        }

        void destroy();
    };

    static TBuffer allocate(uint64_t capacity, size_t outgrownSize = 0);

    // Whether the bytes are private and can take that many more where they are.
    bool hasRoomFor(uint64_t added) const
    {
        return header && header->refCount == 1 && added <= header->capacity - header->size;
    }

    bool splice(size_t position, size_t removed, Bytes inserted);

    tHeader* header = nullptr;
};

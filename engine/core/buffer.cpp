#include "engine/core/buffer.h"

#include "engine/core/block_pool.h"
#include "engine/core/byte_order.h"
#include "engine/core/splice.h"

#include <algorithm>
#include <new>

void TBuffer::tHeader::destroy()
{
    TBlockPool::free(this);
}

// No bytes in a private block, or no block at all.
TBuffer TBuffer::allocate(uint64_t capacity, size_t outgrownSize)
{
    TBuffer buffer;
    if (capacity > TBlockPool::maxBlockSize)
        return buffer;

    // The old block held a header too; leaving it out would make small buffers grow by steps.
    const size_t oldBlockSize = outgrownSize ? sizeof(tHeader) + outgrownSize : 0;
    const auto block = TBlockPool::allocGrown(sizeof(tHeader) + capacity, oldBlockSize);
    if (block.address) {
        const auto granted = static_cast<uint32_t>(block.size - sizeof(tHeader));
        buffer.header = new (block.address) tHeader{0, granted, 1, nullptr};
        buffer.header->data = buffer.header->ownBytes();
    }
    return buffer;
}

TBuffer TBuffer::wrap(std::span<uint8_t> memory)
{
    if (memory.empty() || memory.size() > TBlockPool::maxBlockSize)
        return {};

    TBuffer buffer = allocate(0);
    if (buffer.header) {
        const auto size = static_cast<uint32_t>(memory.size());
        *buffer.header = {size, size, 1, memory.data()};
    }
    return buffer;
}

std::optional<uint32_t> TBuffer::readU32(size_t offset) const
{
    if (offset > size() || size() - offset < sizeof(uint32_t))
        return std::nullopt;
    return loadLittle<uint32_t>(data() + offset);
}

bool TBuffer::equals(Bytes other) const
{
    return std::equal(begin(), end(), other.data(), other.data() + other.size());
}

TBuffer TBuffer::left(int32_t count) const
{
    return TBuffer(bytes().first(clampCount(count, size())));
}

TBuffer TBuffer::operator+(Bytes other) const
{
    TBuffer joined;
    if (joined.reserve(uint64_t{size()} + other.size())) {
        joined.append(bytes());
        joined.append(other);
    }
    return joined;
}

bool TBuffer::insert(size_t position, Bytes bytes)
{
    return position > size() || splice(position, 0, bytes);
}

bool TBuffer::erase(size_t position, int32_t count)
{
    return position >= size() || splice(position, clampCount(count, size() - position), {});
}

bool TBuffer::resize(uint64_t newSize)
{
    if (newSize <= size())
        return erase(static_cast<size_t>(newSize));
    if (!reserve(newSize))
        return false;
    std::fill(header->data + header->size, header->data + newSize, uint8_t{0});
    header->size = static_cast<uint32_t>(newSize);
    return true;
}

bool TBuffer::reserve(uint64_t capacity)
{
    capacity = std::max<uint64_t>(capacity, size());
    if (capacity == 0 || hasRoomFor(capacity - size()))
        return true;

    TBuffer larger = allocate(capacity, capacity > size() ? size() : 0);
    if (!larger.header)
        return false;
    larger.append(bytes());
    *this = std::move(larger);
    return true;
}

uint8_t* TBuffer::writableData()
{
    return !isEmpty() && reserve(size()) ? header->data : nullptr;
}

const uint8_t* TBuffer::share() const
{
    TBuffer shared = isWrapped() ? left() : *this;
    return shared.isEmpty() ? nullptr : std::exchange(shared.header, nullptr)->data;
}

TBuffer TBuffer::adopt(const uint8_t* shared)
{
    TBuffer buffer;
    if (shared)
        buffer.header = reinterpret_cast<tHeader*>(const_cast<uint8_t*>(shared)) - 1;
    return buffer;
}

TBuffer TBuffer::retain(const uint8_t* shared)
{
    TBuffer buffer = adopt(shared);
    if (buffer.header)
        ++buffer.header->refCount;
    return buffer;
}

bool TBuffer::splice(size_t position, size_t removed, Bytes inserted)
{
    if (removed == 0 && inserted.empty())
        return true;

    const tSplice<uint8_t> edit{bytes(), position, removed, inserted};
    // The old block lives until the edit is done, since the inserted bytes may lie in it.
    TBuffer other;
    if (!hasRoomFor(edit.growth()) || !edit.worksInPlace()) {
        other = allocate(edit.newSize(), edit.growth() > 0 ? size() : 0);
        if (!other.header)
            return false;
        std::swap(header, other.header);
    }
    edit.writeTo(header->data);
    header->size = static_cast<uint32_t>(edit.newSize());
    return true;
}

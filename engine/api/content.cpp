/*
 * Converts between the host's tagged records and the values of scripts, and keeps track of who
 * owns a record's payload. Incoming records pass through convertContent, outgoing values through
 * convert, and both recurse through arrays under a nesting guard. A maker leaves a share,
 * reference or block in the record, which releasePayload later gives back by tag; a record flagged
 * kvlBorrowed owns no text or bytes. Content other than plain numbers is swapped into a host's
 * record, so that the old is released last.
 */
#include "engine/api/content.h"

#include "engine/core/value/nesting.h"
#include "engine/language/program/script.h"

namespace Korvane::KorvaneExternal {
namespace {

// Pins the layout of the record: with 8-byte pointers the data starts at 8, an array's count at
// 16, and the whole takes 24 bytes.
static_assert(sizeof(tContent) == (sizeof(void*) == 4 ? 16 : 24));
static_assert(offsetof(tContent, flags) == 4 && offsetof(tContent, data) == 8);
static_assert(offsetof(tContent, data.array.count) == 8 + sizeof(void*));
static_assert(offsetof(tContent, data.buffer.count) == 8 + sizeof(void*));

// Arrays that share their elements can be tiny and yet unfold into more records than any memory
// holds. Those beyond this many come out empty.
constexpr size_t maxElements = TBlockPool::maxBlockSize / sizeof(tContent);

bool isBorrowed(const tContent& content)
{
    return content.flags & kvlBorrowed;
}

TBuffer::Bytes bytesOf(const tContent& buffer)
{
    const auto& [bytes, count] = buffer.data.buffer;
    return {bytes, bytes ? count : 0};
}

TValue textValue(const tContent& content)
{
    const char16_t* text = content.data.text;
    if (!text)
        return TValue::sample(TValueType::string);
    // A borrowed text is copied, since the record has no share in it to pass on; an owned one is
    // shared.
    return isBorrowed(content) ? TString(text) : TString::retain(text);
}

TValue bufferValue(const tContent& content)
{
    const TBuffer::Bytes bytes = bytesOf(content);
    if (bytes.empty())
        return TValue::sample(TValueType::buffer);
    return isBorrowed(content) ? TBuffer(bytes) : TBuffer::retain(bytes.data());
}

TValue arrayValue(const tContent& content)
{
    // Held while the elements are converted, so that arrays within arrays add up; a refused level
    // becomes undef and ends the recursion.
    const TNesting nesting = TNesting::ofArrays();
    if (!nesting)
        return {};
    TArray array;
    if (array.reserve(elementsOf(content).size())) {
        for (const tContent& element : elementsOf(content))
            array.append(contentToValue(element));
    }
    return array;
}

} // namespace

TValue convertContent(const tContent& content)
{
    switch (content.tag) {
    case kvlString:
        return textValue(content);
    case kvlDate:
        return TDateTime::fromFileTime(content.data.date);
    case kvlArray:
        return arrayValue(content);
    case kvlBuffer:
        return bufferValue(content);
    case kvlObject:
        return TValue::ofObject(fromHandle(content.data.object), true, false, {});
    case kvlClassName:
        return TValue::ofObject(nullptr, true, false, content.data.text ? content.data.text : u"");
    default:
        return {};
    }
}

TValueType valueTypeOf(int tag)
{
    // Sends an all-zero record with the tag through the usual conversion, so each case there has
    // to accept a zero payload: a string tag reaches textValue with a null text and yields its
    // string sample.
    tContent empty;
    TContent::clear(empty);
    empty.tag = static_cast<uint32_t>(tag);
    return contentToValue(empty).type();
}

TContent TContent::ofValue(const TValue& value, bool lend)
{
    // One allowance for the whole value, passed by reference through each nested array.
    size_t elementsLeft = maxElements;
    return convert(value, lend, elementsLeft);
}

void TContent::deliverOther(const TValue& value, tContent& target)
{
    // The other numbers over a record that holds none of the host's texts, bytes or objects are
    // written in place too.
    if (target.tag >= kvlString || value.type() > TValueType::real) {
        // The temporary swaps contents with the target and releases the old ones at the end of
        // this statement.
        ofValue(value).moveTo(target);
        return;
    }
    clear(target);
    auto& data = target.data;
    switch (value.type()) {
    case TValueType::boolean:
        target.tag = kvlBool;
        data.boolean = value.asBool();
        break;
    case TValueType::uint32:
        target.tag = kvlUInt;
        data.uint32 = value.asUInt();
        break;
    case TValueType::int64:
        target.tag = kvlInt64;
        data.int64 = value.asInt64();
        break;
    case TValueType::real:
        target.tag = kvlFloat;
        data.real = value.asFloat();
        break;
    default:
        break;
    }
}

TContent TContent::ofText(uint32_t tag, const TString& text)
{
    TContent made(tag);
    made.record.data.text = text.share();
    return made;
}

TContent TContent::ofBuffer(const TBuffer& bytes)
{
    TContent made(kvlBuffer);
    // Without a share the record keeps a null pointer and a count of 0.
    if (const uint8_t* shared = bytes.share())
        made.record.data.buffer = {shared, static_cast<uint32_t>(bytes.size())};
    return made;
}

TContent TContent::ofObject(IObject* object)
{
    TContent made(kvlObject);
    // The pointer takes a reference and detach leaves it to the record.
    made.record.data.object = toHandle(TObjectPointer(object).detach());
    return made;
}

TContent TContent::ofArray(uint32_t count)
{
    TContent made;
    makeArray(made.record, count);
    return made;
}

void TContent::makeArrayOtherwise(tContent& target, uint32_t count) noexcept
{
    // Worked out in 64 bits: 268435456 records of 16 bytes make 2^32, which a 32-bit size would
    // wrap to 0.
    const uint64_t size = uint64_t{count} * sizeof(tContent);
    void* block = count > 0 ? TBlockPool::alloc(size).address : nullptr;
    clear(target);
    target.tag = kvlArray;
    // With no elements or no memory the record is still an array, of count 0.
    if (block) {
        std::memset(block, 0, static_cast<size_t>(size));
        target.data.array = {static_cast<tContent*>(block), count};
    }
}

TContent TContent::borrowing(const char16_t* text)
{
    TContent made(kvlString);
    made.record.flags = kvlBorrowed;
    made.record.data.text = text;
    return made;
}

TContent TContent::borrowing(const uint8_t* bytes, uint32_t count)
{
    TContent made(kvlBuffer);
    made.record.flags = kvlBorrowed;
    made.record.data.buffer = {bytes, count};
    return made;
}

TContent TContent::copyOf(const tContent& source)
{
    // The results come from the owning makers, so a copy of a borrowed record owns its payload and
    // has no borrowed flag.
    switch (source.tag) {
    case kvlString:
    case kvlClassName:
        return ofText(source.tag, source.data.text);
    case kvlBuffer:
        return ofBuffer(TBuffer(bytesOf(source)));
    case kvlObject:
        return ofObject(fromHandle(source.data.object));
    case kvlArray: {
        const TNesting nesting = TNesting::ofArrays();
        if (!nesting)
            return {};
        TContent made = ofArray(static_cast<uint32_t>(elementsOf(source).size()));
        const tContent* original = source.data.array.elements;
        // Goes by the elements made, which are none if the allocation failed, so source and copy
        // stay in step.
        for (tContent& element : elementsOf(made.record))
            copyOf(*original++).moveTo(element);
        return made;
    }
    default:
        TContent made(source.tag);
        made.record.data = source.data;
        return made;
    }
}

TContent TContent::convert(const TValue& value, bool lend, size_t& elementsLeft)
{
    const auto plain = [](uint32_t tag, auto bits) {
        TContent made(tag);
        std::memcpy(&made.record.data, &bits, sizeof bits);
        return made;
    };

    switch (value.type()) {
    case TValueType::undef:
        break;
    case TValueType::boolean:
        return plain(kvlBool, value.asBool());
    case TValueType::int32:
        return plain(kvlInt, value.asInt());
    case TValueType::uint32:
        return plain(kvlUInt, value.asUInt());
    case TValueType::int64:
        return plain(kvlInt64, value.asInt64());
    case TValueType::real:
        return plain(kvlFloat, value.asFloat());
    case TValueType::date:
        return plain(kvlDate, value.asDate().toFileTime());
    // The host releases what it keeps on any thread and without the engine's lock, so it shares
    // no count with the values of the scripts.
    case TValueType::string:
        return lend ? borrowing(value.asString().c_str())
                    : ofText(kvlString, TString(value.asString().view()));
    case TValueType::buffer: {
        const TBuffer& bytes = value.asBuffer();
        const auto count = static_cast<uint32_t>(bytes.size());
        return lend ? borrowing(count > 0 ? bytes.data() : nullptr, count) : ofBuffer(bytes.left());
    }
    case TValueType::object:
        return ofObject(objectOf(value));
    case TValueType::array:
        return convertArray(value.asArray(), lend, elementsLeft);
    }
    return {};
}

TContent TContent::convertArray(const TArray& array, bool lend, size_t& elementsLeft)
{
    const TNesting nesting = TNesting::ofArrays();
    if (!nesting)
        return {};
    // With 100 left, an array of 30 is made and leaves 70 for all that follows, nested or beside
    // it; one of 101 comes out empty and costs nothing.
    TContent made = ofArray(array.count() <= elementsLeft ? array.count() : 0);
    elementsLeft -= made.record.data.array.count;
    const TValue* original = array.values().data();
    for (tContent& element : elementsOf(made.record))
        convert(*original++, lend, elementsLeft).moveTo(element);
    return made;
}

void TContent::releasePayload(const tContent& content)
{
    if (IObject* object = content.tag == kvlObject ? fromHandle(content.data.object) : nullptr) {
        // The last reference ends the object, whose values are those of its script.
        const TObjectHold held(*object);
        // The hold has its own reference and lets go of it before the lock, so an object that ends
        // here does so under the lock.
        object->release();
    }
    // Checked only after objects, which own a reference even in a lent record.
    if (isBorrowed(content))
        return;

    switch (content.tag) {
    case kvlString:
    case kvlClassName:
        // The temporary takes over the record's share and drops it at once.
        TString::adopt(content.data.text);
        break;
    case kvlBuffer:
        TBuffer::adopt(content.data.buffer.bytes);
        break;
    case kvlArray:
        releaseElements(elementsOf(content));
        break;
    }
}

void TContent::releaseElements(std::span<tContent> elements)
{
    // Nested arrays free their blocks first, as release comes back here for them; this block goes
    // last since it holds the records being read.
    for (const tContent& element : elements)
        release(element);
    TBlockPool::free(elements.data());
}

void TContent::emptyHeld(tContent& record)
{
    if (record.tag == kvlArray && !isBorrowed(record)) {
        const std::span<tContent> elements = elementsOf(record);
        // Cleared first, so that whatever the release sets off finds the record undef already.
        clear(record);
        releaseElements(elements);
    } else {
        TContent().moveTo(record);
    }
}

} // namespace Korvane::KorvaneExternal

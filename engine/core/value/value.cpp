/*
 * Does the work on values that is kept out of line: counting, releasing, emptying, naming types
 * and packing dates. The inline copy constructor and destructor come here with a type and a handle
 * once the header says that the content is counted. Strings and buffers are then released
 * directly, while the last reference to an object or array goes through a queue of the thread,
 * which bounds how deep destructors nest.
 */
#include "engine/core/value/value.h"

#include "engine/core/value/operands.h"

#include <new>
#include <vector>

namespace {

constexpr int timeShift = 32;

// The arrays and objects that a thread is destroying. What lies too deep in them waits until the
// outermost one is gone, so a chain of any length takes only so much stack.
class TReleaseQueue {
public:
    // `release` destroys what `keep` would answer as a value.
    template <typename Release, typename Keep>
    static void run(Release release, Keep keep)
    {
        TReleaseQueue*& current = ofThread;
        if (!current) {
            TReleaseQueue queue;
            // Destructors that release() sets off come back into run() and find the queue through
            // this pointer, so it stays set until the queue is drained.
            current = &queue;
            release();
            queue.drain();
            current = nullptr;
        } else if (current->depth >= maxDepth && current->makeRoom()) {
            // In a chain of 100 arrays the first is released above, the next 16 raise the depth to
            // 16, and the 18th waits here. Without room it is released by recursion after all, so
            // nothing leaks.
            current->waiting.push_back(keep());
        } else {
            ++current->depth;
            release();
            --current->depth;
        }
    }

private:
    static constexpr int maxDepth = 16;
    static inline thread_local TReleaseQueue* ofThread = nullptr;

    // Grows the list before keep() empties the handle, so that push_back() has no allocation left
    // that could fail.
    bool makeRoom()
    {
        try {
            if (waiting.size() == waiting.capacity())
                waiting.reserve(2 * waiting.size() + 1);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void drain()
    {
        while (!waiting.empty()) {
            // Off the list before it is destroyed at the end of the round, since its destructor
            // may add to the list. The depth is 0 again here, so each round reaches up to 16
            // levels further down.
            const TValue last = std::move(waiting.back());
            waiting.pop_back();
        }
    }

    int depth = 0;
    std::vector<TValue> waiting;
};

// Out of line, to keep the release of something that others still hold short.
template <typename Handle>
[[gnu::noinline]] void releaseLast(Handle handle)
{
    // Just one of the two runs: the handle is emptied now, or its reference moves into a value
    // that waits.
    TReleaseQueue::run([&] { handle = {}; }, [&] { return TValue(std::move(handle)); });
}

} // namespace

// The caller has copied both words already; only the count is missing.
void TValue::addRefPayload(TValueType type, void* handle)
{
    // Neither is counted, so the copy's reference stays behind.
    TValue original;
    TValue copy;
    original.handle = handle;
    if (type == TValueType::string)
        std::construct_at(&copy.string, original.string);
    else if (type == TValueType::array)
        std::construct_at(&copy.array, original.array);
    else if (type == TValueType::buffer)
        std::construct_at(&copy.buffer, original.buffer);
    else if (original.object)
        original.object->addRef();
}

void TValue::releasePayload(TValueType type, void* handle)
{
    // The zero of a counted type has the counted flag but a null handle, so it arrives here too.
    if (!handle)
        return;

    TValue content;
    content.handle = handle;
    if (type == TValueType::string) {
        std::destroy_at(&content.string);
    } else if (type == TValueType::object) {
        // While others hold the object, giving up one reference destroys nothing and needs no
        // queue.
        if (content.object->refCount() > 1)
            content.object->release();
        else
            releaseLast(TUnknownPointerT<TUnknown>::adopt(content.object));
    } else if (type == TValueType::array) {
        if (content.array.isShared())
            std::destroy_at(&content.array);
        else
            releaseLast(std::move(content.array));
    } else {
        std::destroy_at(&content.buffer);
    }
}

// The day takes the low half of the bits and the time the high half: day 5 and time 7 give
// 0x700000005. The time is widened first, as a 32-bit number cannot be shifted by 32.
TValue::TValue(const TDateTime& date)
    : TValue(TValueType::date, date.day() | uint64_t{date.time()} << timeShift,
             static_cast<uint64_t>(date.zone()) << zoneShift)
{}

TDateTime TValue::asDate() const
{
    // The casts cut off what lies above each part; for the zone that is everything from bit 24 of
    // the header.
    return {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> timeShift),
            static_cast<DateZone>(static_cast<uint8_t>(header >> zoneShift))};
}

TValue TValue::ofType(TValueType type, bool strict)
{
    // By number a date lies between string and object, but its content is in the words themselves.
    const bool counted = type >= TValueType::string && type != TValueType::date;
    TValue zero(type, 0, (counted ? countedBit : 0) | (strict ? strictBit : 0));
    zero.syncArrayDefined();
    return zero;
}

TValue TValue::sample(TValueType type)
{
    TValue value = ofType(type);
    value.markUndefined();
    return value;
}

std::u16string_view TValue::typeName(TValueType type)
{
    // Indexed by the number of the type. The enum has no 9, but the entry keeps array at 10 and
    // buffer at 11.
    constexpr std::u16string_view names[] = {u"undef",  u"bool",      u"int",    u"uint",
                                             u"int64",  u"float",     u"string", u"date",
                                             u"object", u"reference", u"array",  u"buffer"};
    const auto index = static_cast<size_t>(type);
    return index < std::size(names) ? names[index] : std::u16string_view();
}

TString TValue::typeName() const
{
    const TString name = className();
    return name.isEmpty() ? TString(typeName(type())) : name;
}

bool TValue::isEmpty() const
{
    switch (type()) {
    case TValueType::real:
        // Compared as a number, because -0.0 is empty too although its sign bit is set.
        return asFloat() == 0;
    case TValueType::string:
        return string.isEmpty();
    case TValueType::date:
        return asDate().isEmpty();
    case TValueType::object:
        return throughObject(*this, TValueType::undef, &TValue::isEmpty);
    case TValueType::array:
        return array.isEmpty();
    case TValueType::buffer:
        return buffer.isEmpty();
    default:
        return bits == 0;
    }
}

void TValue::clear()
{
    replace({});
}

void TValue::clearPayload()
{
    if (isArray())
        return;
    TValue empty = type() == TValueType::date ? TValue(TDateTime()) : ofType(type());
    // The assignment below replaces the whole header, so strictness and the undefined mark must be
    // put in first.
    empty.header |= header & (strictBit | undefinedBit | boundBit);
    *this = std::move(empty);
}

TValue TValue::swapByteOrder(const TValue& operand)
{
    const auto swapped = [](uint64_t word) -> uint64_t {
        // 0x11223344 becomes 0x44332211. The upper half of the result is zero, as the content of
        // an int requires.
        return __builtin_bswap32(static_cast<uint32_t>(word));
    };
    const uint64_t bits = operand.bits;
    switch (operand.type()) {
    case TValueType::int32:
    case TValueType::uint32:
        return {operand.type(), swapped(bits)};
    case TValueType::int64:
        return {TValueType::int64, __builtin_bswap64(bits)};
    // Day and time are swapped each within its own half. Shifting the header down and up again
    // clears type and flags but keeps the zone.
    case TValueType::date:
        // Not by way of a TDateTime, which would drop the parts that no longer make sense.
        return {TValueType::date, swapped(bits) | swapped(bits >> timeShift) << timeShift,
                operand.header >> zoneShift << zoneShift};
    default:
        return operand;
    }
}

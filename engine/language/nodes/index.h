#pragma once

#include "engine/language/nodes/operand.h"

#include <array>
#include <atomic>

// What follows a name in brackets: nothing, one key or several. The finds are short cuts for arrays
// under plain keys. They answer null for anything else, which is then left to the key as one value.
namespace Korvane {

[[gnu::always_inline]] inline const TValue* findElement(const TValue& whole, const TValue& key)
{
    if (!whole.isArray())
        return nullptr;
    const TArray& array = whole.asArray();
    if (key.isInt() || key.isUInt())
        return key.asUInt() < array.count() ? &array[key.asUInt()].value : nullptr;
    return key.isString() ? array.find(key.asString()) : nullptr;
}

[[gnu::always_inline]] inline TValue* findWritableElement(TValue& whole, const TValue& key)
{
    if (!whole.isArray())
        return nullptr;
    if (key.isInt() || key.isUInt())
        return whole.asArray().writableValue(key.asUInt());
    return key.isString() ? whole.asArray().writableValue(key.asString()) : nullptr;
}

struct tNoIndex {
    static constexpr bool runsCode = false;
    struct tKey {};

    tKey evaluate(tFrame&) const { return {}; }
    static TValue asValue(tKey) { return {}; }
    static const TValue* find(const TValue& whole, tKey) { return &whole; }
    static TValue* findWritable(TValue& whole, tKey) { return &whole; }
    const TValue* peek(tFrame&, const TValue& whole) const { return &whole; }
    TValue* peekWritable(tFrame&, TValue& whole) const { return &whole; }
};

template <typename Operand>
struct tSingleIndex {
    static constexpr bool runsCode = Operand::runsCode;

    decltype(auto) evaluate(tFrame& frame) const { return operand.evaluate(frame); }
    static const TValue& asValue(const TValue& key) { return key; }
    static const TValue* find(const TValue& whole, const TValue& key)
    {
        return findElement(whole, key);
    }
    static TValue* findWritable(TValue& whole, const TValue& key)
    {
        return findWritableElement(whole, key);
    }

    const TValue* peek(tFrame& frame, const TValue& whole) const
    {
        const TValue* key = operand.peek(frame);
        return key ? findElement(whole, *key) : nullptr;
    }

    TValue* peekWritable(tFrame& frame, TValue& whole) const
    {
        const TValue* key = operand.peek(frame);
        // The key may be an element of the same array.
        return key ? findWritableElement(whole, TValue(*key)) : nullptr;
    }

    Operand operand;
};

// A constant name, as in r["y"], which remembers where it was found last. Threads that run the same
// tree may overwrite each other's hints; a wrong one only costs a search.
struct tNameIndex {
    static constexpr bool runsCode = false;

    class THint {
    public:
        explicit THint() = default;
        THint(THint&& other) noexcept : position(other.position.load(std::memory_order_relaxed)) {}

        template <typename Array>
        auto find(Array& array, const TString& name) const
        {
            return use([&](uint32_t& at) {
                if constexpr (std::is_const_v<Array>)
                    return array.find(name, at);
                else
                    return array.writableValue(name, at);
            });
        }

        // Runs a search that takes the position and learns another.
        template <typename Search>
        auto use(Search search) const
        {
            uint32_t at = position.load(std::memory_order_relaxed);
            auto* found = search(at);
            position.store(at, std::memory_order_relaxed);
            return found;
        }

    private:
        mutable std::atomic<uint32_t> position = 0;
    };

    struct tKey {
        const TValue& name;
        const THint& hint;
    };

    tKey evaluate(tFrame&) const { return {name, hint}; }
    static const TValue& asValue(const tKey& key) { return key.name; }

    static const TValue* find(const TValue& whole, const tKey& key)
    {
        return whole.isArray() ? key.hint.find(whole.asArray(), key.name.asString()) : nullptr;
    }

    static TValue* findWritable(TValue& whole, const tKey& key)
    {
        return whole.isArray() ? key.hint.find(whole.asArray(), key.name.asString()) : nullptr;
    }

    // The same for an assignment, which adds the element if the name is new, in one search.
    static TValue* findStored(TValue& whole, const tKey& key)
    {
        return key.hint.use(
            [&](uint32_t& at) { return whole.elementToStore(key.name.asString(), at); });
    }

    const TValue* peek(tFrame&, const TValue& whole) const { return find(whole, {name, hint}); }
    TValue* peekWritable(tFrame&, TValue& whole) const { return findWritable(whole, {name, hint}); }

    // A string that is not empty.
    TValue name;
    THint hint;
};

// The key that takes `first` and then `rest`, as a path of keys is one value.
TValue joinKeys(TValue first, const TValue& rest);

// Two keys, as in m[i][j]: a path of two that needs no array to hold it. As in any path, the second
// key is evaluated first.
template <typename First, typename Second>
struct tPairIndex {
    static constexpr bool runsCode = First::runsCode || Second::runsCode;

    using tFirst = decltype(std::declval<const First&>().evaluate(std::declval<tFrame&>()));
    using tSecond =
        decltype(evaluateBefore<First>(std::declval<const Second&>(), std::declval<tFrame&>()));
    struct tKey {
        tFirst first;
        tSecond second;
    };

    tKey evaluate(tFrame& frame) const
    {
        tSecond key = evaluateBefore<First>(second, frame);
        if constexpr (First::runsCode) {
            if (failedIn<Second>(frame))
                return {TValue(), std::forward<tSecond>(key)};
        }
        return {first.evaluate(frame), std::forward<tSecond>(key)};
    }

    static TValue asValue(const tKey& key) { return joinKeys(key.first, key.second); }

    [[gnu::always_inline]] static const TValue* find(const TValue& whole, const tKey& key)
    {
        const TValue* row = findElement(whole, key.first);
        return row ? findElement(*row, key.second) : nullptr;
    }

    [[gnu::always_inline]] static TValue* findWritable(TValue& whole, const tKey& key)
    {
        TValue* row = findWritableElement(whole, key.first);
        return row ? findWritableElement(*row, key.second) : nullptr;
    }

    const TValue* peek(tFrame& frame, const TValue& whole) const
    {
        const TValue* key = first.peek(frame);
        const TValue* row = key ? findElement(whole, *key) : nullptr;
        key = row ? second.peek(frame) : nullptr;
        return key ? findElement(*row, *key) : nullptr;
    }

    TValue* peekWritable(tFrame& frame, TValue& whole) const
    {
        // Either key may be an element of the same array.
        const TValue* key = first.peek(frame);
        TValue* row = key ? findWritableElement(whole, TValue(*key)) : nullptr;
        key = row ? second.peek(frame) : nullptr;
        return key ? findWritableElement(*row, TValue(*key)) : nullptr;
    }

    First first;
    Second second;
};

// One key or more.
class TIndexPath {
public:
    static constexpr bool runsCode = true;

    struct tKey {
        // The last of them stands for all that remain.
        std::array<TValue, 3> steps;
        size_t count;
    };

    explicit TIndexPath(TExpTermList terms) : terms(std::move(terms)) {}

    // The last index is evaluated first.
    tKey evaluate(tFrame& frame) const;
    static TValue asValue(const tKey& key);
    static const TValue* find(const TValue& whole, const tKey& key);
    static TValue* findWritable(TValue& whole, const tKey& key);
    const TValue* peek(tFrame& frame, const TValue& whole) const;
    TValue* peekWritable(tFrame& frame, TValue& whole) const;

private:
    TExpTermList terms;
};

using tIndex =
    std::variant<tNoIndex, tSingleIndex<tLocalOperand>, tSingleIndex<tConstantOperand>,
                 tSingleIndex<tTermOperand>, tNameIndex, tPairIndex<tLocalOperand, tLocalOperand>,
                 tPairIndex<tLocalOperand, tTermOperand>, tPairIndex<tTermOperand, tLocalOperand>,
                 tPairIndex<tTermOperand, tTermOperand>, TIndexPath>;

} // namespace Korvane

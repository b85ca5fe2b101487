#pragma once

#include <type_traits>

// A set of the enumerators of a scoped enum whose values are bit masks. It is as large as the
// enum's underlying type and keeps bits that have no name.
template <typename Enum>
class TFlags {
public:
    using Bits = std::underlying_type_t<Enum>;

    constexpr TFlags() = default;
    constexpr TFlags(Enum flag) : mask(static_cast<Bits>(flag)) {}

    static constexpr TFlags fromBits(Bits bits) { return static_cast<Enum>(bits); }
    constexpr Bits bits() const { return mask; }

    constexpr bool isEmpty() const { return mask == 0; }
    // Whether every one of the flags is set.
    constexpr bool has(TFlags flags) const { return (mask & flags.mask) == flags.mask; }
    constexpr bool hasAny(TFlags flags) const { return (mask & flags.mask) != 0; }

    [[nodiscard]] constexpr TFlags with(TFlags flags) const { return fromBits(mask | flags.mask); }
    [[nodiscard]] constexpr TFlags without(TFlags flags) const
    {
        return fromBits(mask & ~flags.mask);
    }

    constexpr void set(TFlags flags, bool on = true) { *this = on ? with(flags) : without(flags); }
    constexpr void clear(TFlags flags) { *this = without(flags); }

    friend constexpr TFlags operator|(TFlags a, TFlags b) { return a.with(b); }
    friend constexpr TFlags operator&(TFlags a, TFlags b) { return fromBits(a.mask & b.mask); }
    friend constexpr bool operator==(TFlags, TFlags) = default;

private:
    Bits mask = 0;
};

// An enum opts in to `Enum::a | Enum::b` with a declaration beside it, which needs no definition:
//
//     enum class Access { read = 1, write = 2 };
//     void enableFlags(Access);
//
// Inside a class the declaration is a friend; in an unnamed namespace it is [[maybe_unused]] and
// has an empty body.
template <typename Enum>
requires std::is_enum_v<Enum> && requires(Enum flag)
{
    enableFlags(flag);
}
constexpr TFlags<Enum> operator|(Enum a, Enum b)
{
    return TFlags<Enum>(a).with(b);
}

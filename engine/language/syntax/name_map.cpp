#include "engine/language/syntax/name_map.h"

#include <algorithm>

namespace Korvane {
namespace {

// A blank ends a name just as its end does.
constexpr int endOfName = u' ';

int fold(char16_t unit)
{
    return unit | 0x20;
}

int foldedUnit(std::u16string_view name, size_t at)
{
    return at < name.size() ? fold(name[at]) : endOfName;
}

} // namespace

int compareFoldedNames(std::u16string_view a, std::u16string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t at = 0; at < common; ++at) {
        const int unit = fold(a[at]);
        const int difference = unit - fold(b[at]);
        if (difference != 0 || unit == endOfName)
            return difference;
    }
    // Where one of them ends, the other ends too or decides.
    return foldedUnit(a, common) - foldedUnit(b, common);
}

uint32_t hashFoldedName(std::u16string_view name)
{
    constexpr uint64_t goldenRatio = 0x9E37'79B9'7F4A'7C15;
    uint32_t hash = 0;
    for (const char16_t unit : name) {
        if (fold(unit) == endOfName)
            break;
        hash = hash * 33 + fold(unit);
    }
    return static_cast<uint32_t>(hash * goldenRatio >> 32);
}

} // namespace Korvane

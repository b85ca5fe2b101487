#include "engine/core/ascii.h"

#include <algorithm>
#include <type_traits>

namespace {

template <typename Unit>
int compareFolded(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b)
{
    using Unsigned = std::make_unsigned_t<Unit>;

    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        const Unsigned left = toAsciiLower(a[i]);
        const Unsigned right = toAsciiLower(b[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return (a.size() > common) - (b.size() > common);
}

} // namespace

int compareIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return compareFolded(a, b);
}

int compareIgnoringCase(std::string_view a, std::string_view b)
{
    return compareFolded(a, b);
}

#include "engine/system/io/wildcard.h"

#include "engine/core/ascii.h"

namespace Korvane {
namespace {

// After a mismatch only the latest star needs to take more, so no pattern makes this slow.
bool matches(std::u16string_view name, std::u16string_view pattern)
{
    size_t behindStar = 0;
    size_t starEnd = 0;
    size_t next = 0;
    for (size_t at = 0; at < name.size();) {
        const bool hasNext = next < pattern.size();
        if (hasNext && pattern[next] == u'*') {
            behindStar = ++next;
            starEnd = at;
        } else if (hasNext && (pattern[next] == u'?' ||
                               toAsciiLower(pattern[next]) == toAsciiLower(name[at]))) {
            ++next;
            ++at;
        } else if (behindStar > 0) {
            next = behindStar;
            at = ++starEnd;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of(u'*', next) == pattern.npos;
}

} // namespace

bool matchesWildcard(std::u16string_view name, std::u16string_view pattern)
{
    constexpr std::u16string_view anyExtension = u".*";
    return matches(name, pattern) ||
           (pattern.ends_with(anyExtension) &&
            matches(name, pattern.substr(0, pattern.size() - anyExtension.size())));
}

} // namespace Korvane

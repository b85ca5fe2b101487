#include "engine/object/model/value_members.h"

namespace Korvane {

const tEntriesByType<tValuePropertyEntry>& findValueProperty(std::u16string_view)
{
    static constexpr tEntriesByType<tValuePropertyEntry> none;
    return none;
}

const tEntriesByType<tValueMethodEntry>& findValueMethod(std::u16string_view)
{
    static constexpr tEntriesByType<tValueMethodEntry> none;
    return none;
}

} // namespace Korvane

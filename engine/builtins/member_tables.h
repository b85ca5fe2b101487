#pragma once

#include "engine/object/model/value_members.h"

#include <span>

namespace Korvane {

// The rows for a family of types. Those of one type stand in the order of their names.
struct tValueMemberTable {
    std::span<const tValuePropertyEntry> properties;
    std::span<const tValueMethodEntry> methods;
};

extern const tValueMemberTable generalMembers;
extern const tValueMemberTable numberMembers;
extern const tValueMemberTable stringMembers;
extern const tValueMemberTable dateMembers;
extern const tValueMemberTable objectMembers;
extern const tValueMemberTable arrayMembers;
extern const tValueMemberTable bufferMembers;

} // namespace Korvane

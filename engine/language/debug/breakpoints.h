#pragma once

#include "engine/object/model/error.h"

#include <map>
#include <mutex>
#include <set>

namespace Korvane {

class TExpClass;
class TExpScope;

// The breakpoints of a script. They are kept apart from its tree, which several threads may be
// running, and any thread may use them.
//
// A breakpoint belongs to one block: in `if (a) f()` it stops before the `if`, and not again.
class TBreakpoints {
public:
    // Tells clients apart.
    using Owner = const void*;

    // Forgets all breakpoints. The class has to last until the next call; null takes none.
    void attach(const TExpClass* newTopLevel);

    // False if the script cannot stop on the line.
    bool change(const tSourcePos& position, bool on, Owner owner);
    // Clears those that the owner has set, also where another has set the same.
    void clearOf(Owner owner);
    bool has(const TExpScope& block, const tSourcePos& position) const;

private:
    using Line = std::pair<int32_t, int32_t>;

    struct tBreakpoint {
        const TExpScope* block;
        std::set<Owner> owners;
    };

    static Line lineOf(const tSourcePos& position) { return {position.sourceId, position.line}; }
    static const TExpScope* findInClass(const TExpClass& type, const tSourcePos& wanted);

    mutable std::mutex lock;
    const TExpClass* topLevel = nullptr;
    std::map<Line, tBreakpoint> lines;
};

} // namespace Korvane

#pragma once

#include "engine/core/byte_order.h"
#include "engine/object/model/member.h"

#include <set>

namespace Korvane {

class TObjectScript;

struct tDebugVariable {
    TString name;
    TValue value = {};
    TFlags<MemberFlag> flags = {};
};

// The children of a node, in the order of their names.
class TDebugVariables {
public:
    // It takes the place of an earlier one of its name.
    void add(tDebugVariable variable);

    size_t size() const { return sorted.size(); }
    auto begin() const { return sorted.begin(); }
    auto end() const { return sorted.end(); }

private:
    struct tByName {
        bool operator()(const tDebugVariable& a, const tDebugVariable& b) const;
    };

    std::set<tDebugVariable, tByName> sorted;
};

// The variables as they are stored: no getter runs.
TDebugVariables listMembers(TObjectScript& object);

// Arrays and script objects always have children. Listing those of other values runs their code.
enum class Expansion { storedOnly, withProperties };

// Appends variable trees to a buffer. Objects and arrays that refer to each other make trees of
// astronomical size, so it gives up at a size that no message could hold.
class TVariableTreeWriter {
public:
    explicit TVariableTreeWriter(TBuffer& output) : output(output) {}

    bool ok() const { return !failed; }

    void writeValue(const TValue& value);
    // The variables become the children of a nameless root. The expansion is for them alone.
    void writeTree(const TDebugVariables& variables, Expansion expansion = Expansion::storedOnly);

private:
    void writeNode(const tDebugVariable& variable, const TDebugVariables& children, int childDepth,
                   Expansion expansion);

    TBuffer& output;
    bool failed = false;
};

} // namespace Korvane

#include "engine/language/debug/breakpoints.h"

#include "engine/core/io/engine_lock.h"
#include "engine/language/program/class.h"

#include <ranges>

namespace Korvane {
namespace {

const TExpScope* findInBlock(const TExpScope& block, const tSourcePos& wanted);

// The block that has a statement or its end on the line: this one, or one inside a statement.
const TExpScope* findInStatements(const TExpScope& block, const tSourcePos& wanted)
{
    for (const TExpressionPointer& statement : block.statements) {
        const tSourcePos& start = statement->position;
        if (start.sourceId != wanted.sourceId || start.line > wanted.line)
            continue;
        if (start.line == wanted.line)
            return &block;
        for (const TExpScope* inner : statement->blocks()) {
            if (const TExpScope* found = findInBlock(*inner, wanted))
                return found;
        }
    }
    const bool endsThere = block.position.sourceId == wanted.sourceId &&
                           block.endPosition.line == wanted.line &&
                           block.position.line != wanted.line;
    return endsThere ? &block : nullptr;
}

// Where several functions share the line, only the first by name is asked.
template <typename Functions>
const TExpScope* findInFunctions(const Functions& functions, const tSourcePos& wanted)
{
    const TExpFunction* first = nullptr;
    for (const TExpFunction* function : functions) {
        const TExpScope& body = function->body();
        const bool spansLine = body.position.sourceId == wanted.sourceId &&
                               body.position.line <= wanted.line &&
                               wanted.line <= body.endPosition.line;
        if (spansLine && (!first || compareFoldedNames(function->declaration().name,
                                                       first->declaration().name) < 0))
            first = function;
    }
    return first ? findInBlock(first->body(), wanted) : nullptr;
}

const TExpScope* findInBlock(const TExpScope& block, const tSourcePos& wanted)
{
    const TExpScope* found = findInStatements(block, wanted);
    return found ? found : findInFunctions(block.functions, wanted);
}

} // namespace

// A class lists one accessor of each property, so the other takes no breakpoints.
const TExpScope* TBreakpoints::findInClass(const TExpClass& type, const tSourcePos& wanted)
{
    const std::lock_guard growth(type.growthLock);
    if (const TExpScope* found = findInStatements(type.body.body(), wanted))
        return found;
    if (const TExpScope* found = findInFunctions(std::views::values(type.methods), wanted))
        return found;
    for (const auto& [name, nested] : type.subClasses) {
        if (const TExpScope* found = findInClass(*nested, wanted))
            return found;
    }
    return nullptr;
}

void TBreakpoints::attach(const TExpClass* newTopLevel)
{
    const std::lock_guard guard(lock);
    topLevel = newTopLevel;
    lines.clear();
}

// A client asks on a thread of its own, and the tree that it finds the line in is the scripts'.
bool TBreakpoints::change(const tSourcePos& position, bool on, Owner owner)
{
    const std::lock_guard entered(TEngineLock::engine());
    const std::lock_guard guard(lock);
    if (!topLevel)
        return false;
    const TExpScope* block = findInClass(*topLevel, position);
    if (block && on) {
        tBreakpoint& breakpoint = lines[lineOf(position)];
        breakpoint.block = block;
        breakpoint.owners.insert(owner);
    } else {
        lines.erase(lineOf(position));
    }
    return block;
}

void TBreakpoints::clearOf(Owner owner)
{
    const std::lock_guard guard(lock);
    std::erase_if(lines, [&](const auto& entry) { return entry.second.owners.contains(owner); });
}

bool TBreakpoints::has(const TExpScope& block, const tSourcePos& position) const
{
    const std::lock_guard guard(lock);
    const auto found = lines.find(lineOf(position));
    return found != lines.end() && found->second.block == &block;
}

} // namespace Korvane

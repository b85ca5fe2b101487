/*
 * Turns a stopped script into bytes for a debugger: writeStop makes one record of all frames,
 * findVariable the tree of one name in one frame. Both reach locals through visibleLocals, which
 * follows the blocks outward and on into the frames of enclosing functions. The record lists
 * stored values, while the search for a name may run getters and so shields the thread's state
 * meanwhile. Either result is empty if writing it failed.
 */
#include "engine/language/debug/snapshot.h"

#include "engine/core/scope_guard.h"
#include "engine/language/program/lookup.h"

#include <algorithm>

namespace Korvane {
namespace {

constexpr uint8_t stopRecordFormat = 2;
constexpr uint32_t errorRecordPadding = 3;

struct tLocalVariable {
    // References into the block and the frame, so a list of these must not outlive the stop.
    const TExpScope::tLocal& declaration;
    const TValue& value;
};

// The innermost first, and behind those of a local function the ones of the functions around it.
std::vector<tLocalVariable> visibleLocals(const tDebugFrame& shown)
{
    std::vector<tLocalVariable> found;
    const tFrame* frame = shown.frame;
    uint32_t endSlot = shown.endSlot;
    for (const TExpScope* block = shown.block; block; block = block->enclosing) {
        // Slots from endSlot up are not in use yet, so the lower bound counts. With firstSlot 2,
        // three locals and endSlot 4, slots 3 and 2 are listed, and the enclosing block goes on
        // from 2.
        endSlot = std::min<uint32_t>(endSlot, block->firstSlot + block->locals.size());
        for (; endSlot > block->firstSlot; --endSlot) {
            const uint32_t slot = endSlot - 1;
            found.push_back({block->locals[slot - block->firstSlot], frame->locals[slot]});
        }
        // The next block out belongs to the outer function, so its slots lie in that function's
        // frame. Switching any earlier would read the body's own slots from the wrong one.
        if (block == &frame->callee.function->body()) {
            endSlot = frame->callee.outer.declared;
            frame = frame->callee.outer.frame;
        }
    }
    return found;
}

// Whether what the running block declares goes into the object.
bool declaresMembers(const tDebugFrame& shown)
{
    const TExpFunction::Kind kind = shown.function->kind();
    return shown.block == &shown.function->body() &&
           (kind == TExpFunction::Kind::classBody || kind == TExpFunction::Kind::staticConstructor);
}

TDebugVariables listLocals(const tDebugFrame& shown)
{
    if (declaresMembers(shown))
        return listMembers(shown.frame->self());
    // Of two variables with one name, clients are shown the outer.
    TDebugVariables locals;
    for (const auto& [declaration, value] : visibleLocals(shown))
        locals.add({declaration.name.view(), value, declaration.flags});
    return locals;
}

void writePosition(TByteWriter& writer, const tSourcePos& position)
{
    for (const int32_t field : {position.offset, position.length, position.line, position.sourceId})
        writer.little(field);
}

TString nameOf(const TExpFunction& function)
{
    return TString(function.ownerClass().name()) + u'.' + function.declaration().name;
}

// The first match wins, so an inner variable hides an outer one of the same name.
std::optional<TValue> findLocal(const tDebugFrame& shown, std::u16string_view name)
{
    for (const auto& [declaration, value] : visibleLocals(shown)) {
        if (compareFoldedNames(declaration.name, name) == 0)
            return value;
        if (!declaration.flags.has(MemberFlag::enumerated))
            continue;
        // The elements of an enumerated local are found by their own names too, ahead of any
        // variable further out.
        for (const tArrayElement& member : value.asArray()) {
            if (compareFoldedNames(member.name, name) == 0)
                return member.value;
        }
    }
    return std::nullopt;
}

std::optional<TValue> findMember(const tDebugFrame& shown, const TString& name)
{
    // Errors of the lookup land in this context and not in the frame's own, which the script goes
    // on with.
    tCallContext scratch(shown.frame->context.script);
    const tReading reading =
        TLookup(scratch, name, shown.position, shown.frame->callee.binding, {}).readMember({});
    return reading ? std::optional(reading.value) : std::nullopt;
}

} // namespace

TBuffer tDebugSnapshot::writeStop(Detail detail) const
{
    TBuffer record;
    TByteWriter writer(record);
    writer.byte(stopRecordFormat);
    writePosition(writer, where.position);
    writer.little(where.code);
    writer.byte(where.set);
    writer.zeros(errorRecordPadding);

    const bool withVariables = detail == Detail::withVariables;
    TVariableTreeWriter trees(record);
    writer.little(static_cast<uint32_t>(frames.size()));
    for (uint32_t index = 0; const tDebugFrame& shown : frames) {
        writer.little(index++);
        trees.writeValue(nameOf(*shown.function));
        writePosition(writer, shown.position);
        // Without variables both trees are still written, each as a bare root, so a frame keeps
        // its shape.
        trees.writeTree(withVariables ? listLocals(shown) : TDebugVariables());
        trees.writeTree(withVariables ? listMembers(shown.frame->self()) : TDebugVariables());
    }
    return writer.ok() && trees.ok() ? record : TBuffer();
}

TBuffer tDebugSnapshot::findVariable(uint32_t frameIndex, std::u16string_view name) const
{
    if (frameIndex >= frames.size())
        return {};
    const tDebugFrame& shown = frames[frameIndex];

    tThreadState& thread = shown.frame->context.thread;
    // This must precede the first getter and last through writeTree, which may run more of them.
    const TScopedValue unobserved(thread.isInspected, true);
    // A getter that runs out of stack has interrupted the whole thread.
    const TScopeExit forgive([&thread, before = thread.interruption.load()] {
        // Only this error is undone. An interruption of another kind that arrived meanwhile fails
        // the comparison and stays.
        Error exhausted = Error::generalRuntime;
        thread.interruption.compare_exchange_strong(exhausted, before);
    });

    std::optional<TValue> value = findLocal(shown, name);
    if (!value)
        value = findMember(shown, name);
    if (!value)
        return {};

    TDebugVariables found;
    found.add({name, std::move(*value)});
    TBuffer tree;
    TVariableTreeWriter writer(tree);
    writer.writeTree(found, Expansion::withProperties);
    return writer.ok() ? tree : TBuffer();
}

} // namespace Korvane

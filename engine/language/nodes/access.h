#pragma once

#include "engine/language/nodes/index.h"
#include "engine/language/nodes/names.h"

// The terms that read and write variables, members and their elements. `position` is that of the
// whole term; a missing element is reported at `indexPosition`, the first bracket.
namespace Korvane {

using tVariableName = std::variant<tLocalName, TOuterName, TBareName>;

// name[index]
TExpTermPointer makeVariable(const tSourcePos& position, tVariableName name, tIndex index,
                             const tSourcePos& indexPosition);

// The slot of the member that the term names bare, as `pc` in a method, where the slot is known
// when the tree is built and the name is all that the term is; else noSlot.
uint32_t memberSlotOf(const TExpTerm& term);

// name[member + constant] or name[member - constant], where the name is bare, as in code[pc + 1]:
// one node, which applies the key's operator itself.
TExpTermPointer makeVariableAtSum(const tSourcePos& position, TBareName name, TermKind operation,
                                  tMemberOperand member, tConstantOperand offset,
                                  const tSourcePos& indexPosition);

// owner.name[index]
TExpTermPointer makeMember(const tSourcePos& position, tLocalOrTerm owner, TMemberName name,
                           tIndex index, const tSourcePos& indexPosition);

// whole[index], where the whole is no variable. A constant has undef for the elements that it
// lacks.
TExpTermPointer makeElement(const tSourcePos& position, TExpTermPointer whole, bool isConstant,
                            TIndexPath index, const tSourcePos& indexPosition);

// target = source as one node where the target is an element of a local list at one key, an element
// of a member list named bare at a local key, or a bare name, which is then moved into the node;
// null for any other target.
TExpTermPointer makeDirectAssign(const tSourcePos& position, TExpTermPointer& target,
                                 tOperand& source);

// owner.(term), in which names mean the members of the owner.
TExpTermPointer makeObjectScope(const tSourcePos& position, TExpTermPointer owner,
                                TExpTermPointer term);
// The owner of the innermost such term.
TExpTermPointer makeSubject(const tSourcePos& position);

TExpTermPointer makeConstant(const tSourcePos& position, TValue value);
TExpTermPointer makeThis(const tSourcePos& position);
// `type` is the class whose code it stands in.
TExpTermPointer makeBase(const tSourcePos& position, const TExpClass& type);

// What `owner.name` reads where the name is a measure that the owner's type has built in, as in
// `data.size`, `list.count` or `text.length`; else none, and the term has to be evaluated.
[[gnu::always_inline]] inline std::optional<TValue> builtInMeasure(const TMemberName& name,
                                                                   const TValue& owner)
{
    const tValuePropertyEntry* builtIn = name.builtInOf(owner);
    switch (builtIn ? builtIn->form : ValuePropertyForm::general) {
    case ValuePropertyForm::sizeOfBuffer:
        return TValue(static_cast<uint32_t>(owner.asBuffer().size()));
    case ValuePropertyForm::countOfArray:
        return TValue(static_cast<int32_t>(owner.asArray().count()));
    case ValuePropertyForm::lengthOfString:
        return TValue(static_cast<int32_t>(owner.asString().length()));
    default:
        return std::nullopt;
    }
}

// A term that reads a built-in measure of a local, such as `data.size`. Where builtInMeasure()
// answers for the local and the name, that is what evaluating the term would give.
struct tLocalMeasure {
    uint32_t slot;
    // The term's own, which lives as long as the term.
    const TMemberName* name;
};
std::optional<tLocalMeasure> localMeasureOf(const TExpTerm& term);

} // namespace Korvane

#include "engine/language/parser/folding.h"

#include "engine/language/builder/constants.h"

#include <algorithm>

namespace Korvane {
namespace {

bool isConstantOrAbsent(const TTermPointer& operand)
{
    return !operand || operand->isConstant;
}

bool isValueOrAbsent(const TTermPointer& term)
{
    return !term || term->kind == TermKind::constant;
}

void foldItems(tTerm& list)
{
    for (TTermPointer& item : list.items) {
        if (item->kind == TermKind::named)
            foldOperands(*item);
        else
            fold(item);
    }
}

} // namespace

bool isConstant(const tTerm& term)
{
    switch (term.kind) {
    case TermKind::variable:
    case TermKind::thisObject:
    case TermKind::baseObject:
    case TermKind::call:
    case TermKind::member:
    case TermKind::newObject:
    case TermKind::assign:
    case TermKind::compoundAssign:
        return false;
    default:
        return isConstantOrAbsent(term.left) && isConstantOrAbsent(term.right) &&
               std::ranges::all_of(term.items, isConstantOrAbsent);
    }
}

void foldOperands(tTerm& term)
{
    if (std::exchange(term.isFolded, true))
        return;

    switch (term.kind) {
    case TermKind::member:
        break;
    case TermKind::list:
        foldItems(term);
        break;
    case TermKind::assign:
        fold(term.right);
        break;
    case TermKind::compoundAssign:
        if (!term.left->isConstant)
            foldOperands(*term.left);
        fold(term.right);
        break;
    default:
        fold(term.left);
        fold(term.right);
    }
}

void fold(TTermPointer& term)
{
    if (isValueOrAbsent(term))
        return;
    if (!term->isConstant) {
        foldOperands(*term);
        return;
    }

    auto folded = std::make_unique<tTerm>(TermKind::constant, term->position);
    folded->isConstant = true;
    folded->value = evaluateConstant(*term);
    term = std::move(folded);
}

TValue constantValue(const tDeclaration& declaration)
{
    const bool isKnown = declaration.flags.has(MemberFlag::constant) && declaration.initializer &&
                         isValueOrAbsent(declaration.initializer) &&
                         isValueOrAbsent(declaration.size) && !declaration.prototype.isObject();
    return isKnown ? evaluateConstant(declaration) : TValue();
}

} // namespace Korvane

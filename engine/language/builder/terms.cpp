#include "engine/language/builder/builder.h"

#include "engine/core/scope_guard.h"
#include "engine/language/nodes/assignment.h"
#include "engine/language/nodes/list.h"
#include "engine/language/nodes/operators.h"
#include "engine/language/program/script.h"

#include <algorithm>

namespace Korvane {
namespace {

// The operand as a member named bare whose slot is known, if it is one; it keeps its node.
std::optional<tMemberOperand> asMemberOperand(tOperand& operand)
{
    auto* const term = std::get_if<tTermOperand>(&operand);
    const uint32_t slot = term ? memberSlotOf(*term->term) : noSlot;
    if (slot == noSlot)
        return std::nullopt;
    return tMemberOperand{slot, std::move(term->term)};
}

// A call keeps the frame of the called function on the stack while its arguments run.
constexpr uint32_t callWeight = 2;

bool isNamed(const TTermPointer& term)
{
    return term->kind == TermKind::named;
}

// Whether evaluating the term might change a variable, other than through a getter or an operator.
bool hasEffects(const tTerm* term)
{
    if (!term || term->isConstant)
        return false;
    switch (term->kind) {
    case TermKind::call:
    case TermKind::newObject:
    case TermKind::assign:
    case TermKind::compoundAssign:
    case TermKind::preIncrement:
    case TermKind::preDecrement:
    case TermKind::postIncrement:
    case TermKind::postDecrement:
        return true;
    default:
        return hasEffects(term->left.get()) || hasEffects(term->right.get()) ||
               std::ranges::any_of(term->items, [](auto& item) { return hasEffects(item.get()); });
    }
}

// Whether both terms name the same variable, member or element, without any effect.
bool isSamePlace(const tTerm& a, const tTerm& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case TermKind::thisObject:
        return true;
    case TermKind::variable:
        return a.name.view() == b.name.view();
    case TermKind::member:
    case TermKind::index:
        return isSamePlace(*a.left, *b.left) && isSamePlace(*a.right, *b.right);
    default:
        return false;
    }
}

// A list of constants has been folded into one array, which a function can as well take apart.
bool isFoldedList(const tTerm& term)
{
    return term.kind == TermKind::constant && term.value.isArray() && term.value.count() > 1 &&
           !term.value.asArray().flags().has(ArrayFlag::fromList);
}

TFlags<Access> accessThrough(const tTerm& owner)
{
    return owner.kind == TermKind::thisObject ? TFlags<Access>() : Access::outside;
}

const tTerm* peelBrackets(const tTerm* term, std::vector<const tTerm*>& brackets)
{
    for (; term->kind == TermKind::index; term = term->left.get())
        brackets.push_back(term);
    return term;
}

} // namespace

TExpTermPointer TBuilder::buildTerm(const tTerm& term)
{
    const TLevel level(*this, 1);
    if (ranOutOfStack)
        return makeConstant(term.position, {});

    switch (term.kind) {
    case TermKind::constant:
        return makeConstant(term.position, term.value);
    case TermKind::thisObject:
        return namesAreMembers ? makeSubject(term.position) : makeThis(term.position);
    case TermKind::baseObject:
        return namesAreMembers ? makeSubject(term.position) : makeBase(term.position, *type);
    case TermKind::variable:
    case TermKind::index:
    case TermKind::member:
        return buildAccess(term);
    case TermKind::named:
        return buildTerm(*term.right);
    case TermKind::list:
        return buildList(term);
    case TermKind::call:
        return buildCall(term);
    case TermKind::newObject:
        return buildNew(term, {});
    case TermKind::assign:
    case TermKind::compoundAssign:
        return buildAssignment(term);
    default:
        return buildOperator(term);
    }
}

TExpTermPointer TBuilder::buildOptional(const TTermPointer& term)
{
    return term ? buildTerm(*term) : nullptr;
}

TExpTermList TBuilder::buildAll(const std::vector<TTermPointer>& terms)
{
    TExpTermList nodes;
    nodes.reserve(terms.size());
    for (const TTermPointer& term : terms)
        nodes.push_back(buildTerm(*term));
    return nodes;
}

tOperand TBuilder::buildOperand(const tTerm& term)
{
    if (term.kind == TermKind::constant)
        return tConstantOperand{term.value};
    if (const std::optional<uint32_t> slot = findPlainLocal(term))
        return tLocalOperand{*slot};
    return tTermOperand{buildTerm(term)};
}

tLocalOrTerm TBuilder::buildLocalOrTerm(const tTerm& term)
{
    if (const std::optional<uint32_t> slot = findPlainLocal(term))
        return tLocalOperand{*slot};
    return tTermOperand{buildTerm(term)};
}

TExpTermPointer TBuilder::buildOperator(const tTerm& term)
{
    const tSourcePos& position = term.position;
    switch (term.kind) {
    case TermKind::cast:
        return makeCast(position, term.value.type(), buildTerm(*term.right));
    case TermKind::condition: {
        TExpTermList alternatives = buildAll(term.right->items);
        if (alternatives.empty())
            alternatives.push_back(buildTerm(*term.right));
        return makeCondition(position, buildTerm(*term.left), std::move(alternatives));
    }
    case TermKind::logicalAnd:
    case TermKind::logicalOr:
        if (auto operands = buildComparedOperands(term.left.get())) {
            auto& [left, right] = *operands;
            return makeLogicalComparison(position, term.kind, term.left->kind, std::move(left),
                                         std::move(right), buildTerm(*term.right));
        }
        return makeLogical(position, term.kind, buildTerm(*term.left), buildTerm(*term.right));
    case TermKind::preIncrement:
    case TermKind::preDecrement:
    case TermKind::postIncrement:
    case TermKind::postDecrement:
        return makeStep(position, term.kind, buildLocalOrTerm(*term.right));
    default:
        if (!term.left)
            return makeUnary(position, term.kind, buildTerm(*term.right));
        tOperand left = buildOperand(*term.left);
        tOperand right = buildOperand(*term.right);
        if (std::optional<tMemberOperand> member = asMemberOperand(left))
            return makeBinary(position, term.kind, std::move(*member), std::move(right));
        if (std::optional<tMemberOperand> member = asMemberOperand(right))
            return makeBinary(position, term.kind, std::move(left), std::move(*member));
        return makeBinary(position, term.kind, std::move(left), std::move(right));
    }
}

TExpTermPointer TBuilder::buildAssignment(const tTerm& term)
{
    tLocalOrTerm target = buildLocalOrTerm(*term.left);
    const tTerm& source = *term.right;
    if (term.kind == TermKind::compoundAssign) {
        return makeCompoundAssign(term.position, term.operation, std::move(target), nullptr,
                                  buildOperand(source));
    }
    // `s = s + x` appends in place just as `s += x` does.
    if (source.kind == TermKind::plus && isSamePlace(*term.left, *source.left)) {
        return makeCompoundAssign(term.position, source.kind, std::move(target),
                                  buildTerm(*source.left), buildOperand(*source.right));
    }
    if (const auto* local = std::get_if<tLocalOperand>(&target);
        local && isArithmetic(source.kind) && source.left) {
        // The operator's node is left out, not its level.
        const TLevel level(*this, 1);
        if (!ranOutOfStack) {
            return makeAssignResult(term.position, *local, source.kind,
                                    buildLocalOrTerm(*source.left), buildOperand(*source.right));
        }
    }
    return makeAssign(term.position, std::move(target), buildOperand(source));
}

TExpTermPointer TBuilder::buildList(const tTerm& list)
{
    std::vector<TString> names;
    if (std::ranges::any_of(list.items, isNamed)) {
        for (const TTermPointer& item : list.items)
            names.push_back(isNamed(item) ? item->name : TString());
    }
    return std::make_unique<TExpArrayList>(list.position, buildAll(list.items), std::move(names));
}

// Only an object that a declaration makes directly sends its events to the declared name.
TExpTermPointer TBuilder::buildInitializer(const tTerm& term, const TString& memberName)
{
    const tTerm* value = &term;
    while (value->kind == TermKind::named)
        value = value->right.get();
    return value->kind == TermKind::newObject ? buildNew(*value, memberName) : buildTerm(*value);
}

TExpTermPointer TBuilder::buildNew(const tTerm& term, const TString& memberName)
{
    return makeNew(term.position, term.name, term.newClass, memberName,
                   buildArguments(term.right.get()));
}

TArguments TBuilder::buildArguments(const tTerm* arguments)
{
    const TLevel level(*this, callWeight);
    if (!arguments)
        return {};
    if (arguments->kind == TermKind::list) {
        return std::ranges::any_of(arguments->items, isNamed)
                   ? TArguments(buildList(*arguments))
                   : TArguments(buildAll(arguments->items));
    }

    TExpTermList separate;
    if (isFoldedList(*arguments)) {
        for (const TValue& element : arguments->value.asArray().values())
            separate.push_back(makeConstant(arguments->position, element));
        return TArguments(std::move(separate), buildTerm(*arguments));
    }
    separate.push_back(buildTerm(*arguments));
    return TArguments(std::move(separate));
}

TExpTermPointer TBuilder::buildCall(const tTerm& call)
{
    TArguments arguments = buildArguments(call.right.get());
    if (namesAreMembers) {
        return makeMethodCall(call.position, makeSubject(call.position),
                              {call.name, call.position, Access::outside}, std::move(arguments),
                              false);
    }
    uint32_t hops = 0;
    for (const tOpenBlock* open = block; open; open = open->enclosing) {
        if (const auto* found = open->functions.find(call.name)) {
            return makeLocalCall(call.position, **found, hops, open->nextSlot(),
                                 std::move(arguments));
        }
        hops += open->isFunctionBody;
    }
    const TExpFunction* known = type ? type->findFunction(call.name) : nullptr;
    return makeCall(call.position, call.name, std::move(arguments),
                    known && known->kind() == TExpFunction::Kind::event);
}

TExpTermPointer TBuilder::buildMethodCall(const tSourcePos& dot, const tTerm& owner,
                                          const tTerm& call)
{
    TArguments arguments = buildArguments(call.right.get());
    const TExpClass* base = type->scriptBase();
    if (owner.kind == TermKind::baseObject && base && !namesAreMembers &&
        !findValueMethod(call.name)[TValueType::object]) {
        const TExpFunction* function = base->findFunction(call.name);
        if (function && !function->isPrivate())
            return makeBaseCall(dot, call.position, *function, *base, std::move(arguments));
    }
    tMethodName name = {call.name, call.position, accessThrough(owner)};
    const bool isVariable = owner.kind == TermKind::variable && !namesAreMembers;
    if (const std::optional<uint32_t> slot = isVariable ? findPlainLocal(owner) : std::nullopt;
        slot && !hasEffects(call.right.get())) {
        return makeLocalMethodCall(dot, buildTerm(owner), *slot, std::move(name),
                                   std::move(arguments));
    }
    if (isVariable && std::holds_alternative<TBareName>(resolveName(owner))) {
        return makeClassCall(dot, buildTerm(owner), std::move(name), std::move(arguments),
                             hasEffects(call.right.get()));
    }
    return makeMethodCall(dot, buildTerm(owner), std::move(name), std::move(arguments),
                          hasEffects(call.right.get()));
}

// A name or member together with all the brackets behind it, which make one key.
TExpTermPointer TBuilder::buildAccess(const tTerm& term)
{
    tIndexed indexed = {&term};
    indexed.whole = peelBrackets(&term, indexed.brackets);
    const tTerm* member = indexed.whole->kind == TermKind::member ? indexed.whole : nullptr;
    if (member)
        indexed.whole = peelBrackets(member->right.get(), indexed.brackets);

    const tTerm& whole = *indexed.whole;
    const bool hasIndex = !indexed.brackets.empty();
    const tSourcePos& indexPosition = (hasIndex ? *indexed.brackets.back() : term).position;

    if (whole.kind == TermKind::variable && member) {
        // With an index the search goes on to the globals, which scripts may rely on.
        TFlags<Access> access = accessThrough(*member->left);
        access.set(Access::membersOnly, !hasIndex);
        return makeMember(term.position, buildLocalOrTerm(*member->left),
                          {whole.name, whole.position, access}, buildIndex(indexed), indexPosition);
    }
    if (whole.kind == TermKind::variable && namesAreMembers) {
        return makeMember(term.position, tTermOperand{makeSubject(term.position)},
                          {whole.name, whole.position, Access::outside}, buildIndex(indexed),
                          indexPosition);
    }
    if (whole.kind == TermKind::variable) {
        tVariableName name = resolveName(whole);
        if (TExpTermPointer node = buildAtSum(term, name, indexed, indexPosition))
            return node;
        return makeVariable(term.position, std::move(name), buildIndex(indexed), indexPosition);
    }

    TExpTermPointer node = member ? buildObjectScope(*member, whole) : buildTerm(whole);
    if (!hasIndex)
        return node;
    return makeElement(term.position, std::move(node), whole.kind == TermKind::constant,
                       buildIndexPath(indexed), indexPosition);
}

TExpTermPointer TBuilder::buildAtSum(const tTerm& term, tVariableName& name,
                                     const tIndexed& indexed, const tSourcePos& indexPosition)
{
    auto* bare = std::get_if<TBareName>(&name);
    if (!bare || indexed.brackets.size() != 1)
        return nullptr;
    const tTerm& key = *indexed.brackets.front()->right;
    if ((key.kind != TermKind::plus && key.kind != TermKind::minus) || !key.left ||
        key.left->kind != TermKind::variable || key.right->kind != TermKind::constant) {
        return nullptr;
    }
    // The operator's node is left out, not its level.
    const TLevel level(*this, 1);
    tOperand left = tTermOperand{buildTerm(*key.left)};
    std::optional<tMemberOperand> member = asMemberOperand(left);
    if (!member)
        return nullptr;
    return makeVariableAtSum(term.position, std::move(*bare), key.kind, std::move(*member),
                             {key.right->value}, indexPosition);
}

TExpTermPointer TBuilder::buildObjectScope(const tTerm& member, const tTerm& inside)
{
    if (inside.kind == TermKind::call)
        return buildMethodCall(member.position, *member.left, inside);
    TExpTermPointer owner = buildTerm(*member.left);
    const TScopedValue asMembers(namesAreMembers, true);
    return makeObjectScope(member.position, std::move(owner), buildTerm(inside));
}

tIndex TBuilder::buildIndex(const tIndexed& indexed)
{
    if (indexed.brackets.empty())
        return tNoIndex();
    if (indexed.brackets.size() == 2) {
        // The brackets come last first.
        tLocalOrTerm first = buildLocalOrTerm(*indexed.brackets[1]->right);
        tLocalOrTerm second = buildLocalOrTerm(*indexed.brackets[0]->right);
        return std::visit(
            []<typename First, typename Second>(First& one, Second& two) -> tIndex {
                return tPairIndex<First, Second>{std::move(one), std::move(two)};
            },
            first, second);
    }
    if (indexed.brackets.size() > 1)
        return buildIndexPath(indexed);
    if (const tTerm& key = *indexed.brackets.front()->right;
        key.kind == TermKind::constant && key.value.isString() && !key.value.asString().isEmpty()) {
        return tNameIndex{.name = key.value, .hint = tNameIndex::THint()};
    }
    return std::visit(
        []<typename Operand>(Operand operand) -> tIndex {
            return tSingleIndex<Operand>{std::move(operand)};
        },
        buildOperand(*indexed.brackets.front()->right));
}

TIndexPath TBuilder::buildIndexPath(const tIndexed& indexed)
{
    TExpTermList keys;
    for (auto bracket = indexed.brackets.rbegin(); bracket != indexed.brackets.rend(); ++bracket)
        keys.push_back(buildTerm(*(*bracket)->right));
    return TIndexPath(std::move(keys));
}

std::optional<uint32_t> TBuilder::findPlainLocal(const tTerm& term) const
{
    if (term.kind != TermKind::variable || namesAreMembers)
        return std::nullopt;
    for (const tOpenBlock* open = block; open; open = open->enclosing) {
        if (const auto* found = open->variables.find(term.name))
            return found->isConstant ? std::nullopt : std::optional(found->slot);
        if (open->isFunctionBody || open->enumMembers.find(term.name))
            break;
    }
    return std::nullopt;
}

tVariableName TBuilder::resolveName(const tTerm& variable) const
{
    if (const std::optional<uint32_t> slot = findPlainLocal(variable))
        return tLocalName{*slot, variable.position};

    std::vector<TOuterName::tCandidate> candidates;
    tNameDistance distance = {.classes = type->depth()};
    uint32_t hops = 0;
    for (const tOpenBlock* open = block; open; open = open->enclosing) {
        for (const auto* names : {&open->variables, &open->enumMembers}) {
            if (const auto* found = names->find(variable.name))
                candidates.emplace_back(*found).hops = hops;
        }
        hops += open->isFunctionBody;
        ++distance.blocks;
    }
    if (code->kind() == TExpFunction::Kind::staticConstructor)
        ++distance.blocks;

    TBareName bare(variable.name, variable.position, distance, *type);
    if (candidates.empty())
        return bare;
    return TOuterName(std::move(candidates), std::move(bare));
}

} // namespace Korvane

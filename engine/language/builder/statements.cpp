#include "engine/language/builder/builder.h"

#include "engine/core/sanitizer.h"
#include "engine/core/scope_guard.h"
#include "engine/language/builder/constants.h"
#include "engine/language/nodes/list.h"
#include "engine/language/syntax/source_text.h"

#include <algorithm>

namespace Korvane {
namespace {

// More than any node takes of the stack while the nodes below it run.
constexpr size_t stackPerLevel = underAddressSanitizer ? 1536 : 384;
// What building one more level may take.
constexpr uintptr_t buildingReserve = 32 * 1024;

TArray enumMembersOf(const tDeclaration& declaration)
{
    if (!declaration.flags.has(MemberFlag::enumerated))
        return {};
    return declaration.initializer->value.asArray();
}

// The constant of each label, or null for none, if no label is anything else.
std::vector<const TValue*> constantLabels(const std::vector<tBranch>& branches)
{
    std::vector<const TValue*> labels;
    for (const tBranch& branch : branches) {
        if (branch.term && branch.term->kind != TermKind::constant)
            return {};
        labels.push_back(branch.term ? &branch.term->value : nullptr);
    }
    return labels;
}

} // namespace

TBuilder::TLevel::TLevel(TBuilder& builder, uint32_t weight) : builder(builder), weight(weight)
{
    builder.depth += weight;
    builder.maxDepth = std::max(builder.maxDepth, builder.depth);
    const uintptr_t limit = platform::stackLimit();
    if (limit && platform::stackPosition() - limit < buildingReserve)
        builder.ranOutOfStack = true;
}

TBuilder::tOpenBlock::tOpenBlock(TBuilder& builder, TExpScope& node, bool isFunctionBody)
    : builder(builder), enclosing(std::exchange(builder.block, this)), node(node),
      isFunctionBody(isFunctionBody)
{
    node.enclosing = enclosing ? &enclosing->node : nullptr;
    // Every frame has a result, also that of a class body, whose blocks start behind it.
    if (!isFunctionBody)
        node.firstSlot = enclosing ? enclosing->nextSlot() : 1;
}

TBuilder::tOpenBlock::~tOpenBlock()
{
    builder.block = enclosing;
}

template <typename Build>
bool TBuilder::appendWith(TExpClass& type, TExpFunction& code, Build build)
{
    TBuilder builder(&type, &code);
    TExpressionPointer node = build(builder);
    if (builder.ranOutOfStack)
        return false;
    const std::lock_guard lock(type.growthLock);
    code.statements.statements.push_back(std::move(node));
    code.stackNeed = std::max(code.stackNeed, builder.maxDepth * stackPerLevel);
    return true;
}

bool TBuilder::append(TExpClass& type, TExpFunction& code, const tStatement& statement)
{
    return appendWith(type, code,
                      [&](TBuilder& builder) { return builder.buildStatement(statement); });
}

bool TBuilder::append(TExpClass& type, TExpFunction& code, const tDeclaration& declaration)
{
    return appendWith(type, code,
                      [&](TBuilder& builder) { return builder.buildDeclaration(declaration); });
}

bool TBuilder::define(TExpClass& type, TExpFunction& code, const tFunction& function)
{
    TBuilder builder(&type, &code);
    if (code.kind() != TExpFunction::Kind::event)
        builder.buildFunction(code, function);
    return !builder.ranOutOfStack;
}

template <typename Evaluate>
TValue TBuilder::runAlone(Evaluate evaluate) const
{
    // Too deep a term must fail this folding only, and not the script that has the host compile.
    tCallContext context(nullptr);
    const size_t stackNeed = maxDepth * stackPerLevel;
    if (ranOutOfStack || platform::stackPosition() < platform::stackLimit() + stackNeed)
        return {};
    const tCallee nobody;
    tFrame frame(context, nobody, 0);
    TValue value = evaluate(frame);
    return context.failed() ? TValue() : value;
}

TValue evaluateConstant(const tTerm& term)
{
    TBuilder builder(nullptr, nullptr);
    const TExpTermPointer node = builder.buildTerm(term);
    return builder.runAlone([&](tFrame& frame) { return node->evaluate(frame); });
}

TValue evaluateConstant(const tDeclaration& declaration)
{
    TBuilder builder(nullptr, nullptr);
    const TExpDim node(declaration, builder.buildOptional(declaration.initializer),
                       builder.buildOptional(declaration.size), TExpDim::Home::taken, 0);
    return builder.runAlone([&](tFrame& frame) { return node.makeValue(frame, nullptr); });
}

void TBuilder::buildFunction(TExpFunction& target, const tFunction& function)
{
    const TScopedValue inFunction(code, &target);
    const TScopedValue ownDepth(depth, 0);
    const TScopedValue ownMaxDepth(maxDepth, 0);
    const tOpenBlock body(*this, target.statements, true);
    declareFunctions(function.body);
    buildParameters(function);

    target.resultSlot = body.nextSlot();
    if (!function.result.empty()) {
        target.resultDeclaration = buildDeclarations(function.result, function.body.position);
    } else if (!declareLocal(u"result", MemberFlag::declared)) {
        tDeclaration clash;
        clash.position = function.body.position;
        clash.name = u"result";
        target.resultDeclaration = buildDeclaration(clash);
    }

    buildStatements(function.body);
    target.stackNeed = maxDepth * stackPerLevel;
}

void TBuilder::buildParameters(const tFunction& function)
{
    if (code->kind() == TExpFunction::Kind::setter)
        declareLocal(u"value", MemberFlag::declared);
    if (code->kind() != TExpFunction::Kind::plain) {
        declareLocal(u"index", MemberFlag::declared);
        return;
    }

    TExpTermList nodes;
    for (const tDeclaration& parameter : function.parameters) {
        std::unique_ptr<TExpDim> node = buildDeclaration(parameter);
        code->parameters.push_back({node->blank(), node.get()});
        nodes.push_back(std::move(node));
    }
    const bool bindsDirectly =
        block->nextSlot() == nodes.size() &&
        std::ranges::none_of(function.parameters,
                             [](const tDeclaration& one) { return one.size != nullptr; });
    code->directParameters = bindsDirectly ? static_cast<int32_t>(nodes.size()) : -1;
    code->hasStrictParameter = std::ranges::any_of(
        code->parameters, [](const TExpFunction::tParameter& one) { return one.blank.isStrict(); });
    if (nodes.size() == 1)
        code->parameterList = std::move(nodes.front());
    else if (!nodes.empty())
        code->parameterList = std::make_unique<TExpArrayList>(nodes[1]->position, std::move(nodes));
}

// A block may call its functions before the text has come to them.
void TBuilder::declareFunctions(const tBlock& syntax)
{
    for (const tFunction& function : syntax.functions) {
        TExpFunction& local = type->newFunction(TExpFunction::Kind::plain, memberDecl(function));
        block->functions.add(function.name.view(), &local);
        block->node.functions.push_back(&local);
    }
}

// The functions come last, when all the variables that they might see are known.
void TBuilder::buildStatements(const tBlock& syntax)
{
    const TLevel level(*this, 1);
    block->node.endPosition = syntax.endPosition;
    if (ranOutOfStack)
        return;
    block->node.statements.reserve(syntax.statements.size());
    for (const tStatement& statement : syntax.statements)
        block->node.statements.push_back(buildStatement(statement));
    for (const tFunction& function : syntax.functions)
        buildFunction(**block->functions.find(function.name), function);
}

TExpScopePointer TBuilder::buildBlock(const tBlock& syntax)
{
    auto node = std::make_unique<TExpScope>(syntax.position);
    const tOpenBlock open(*this, *node, false);
    declareFunctions(syntax);
    buildStatements(syntax);
    return node;
}

TExpressionPointer TBuilder::buildStatement(const tStatement& statement)
{
    const tSourcePos& position = statement.position;
    switch (statement.kind) {
    case StatementKind::term:
        return buildTerm(*statement.term);
    case StatementKind::declaration:
        return buildDeclarations(statement.declarations, position);
    case StatementKind::returnValue:
        if (const std::optional<uint32_t> slot =
                statement.term ? findPlainLocal(*statement.term) : std::nullopt) {
            return makeReturnLocal(position, *slot, code->resultSlot);
        }
        return makeReturn(position, buildOptional(statement.term), code->resultSlot);
    case StatementKind::breakLoop:
        return makeBreak(position);
    case StatementKind::block:
        return buildBlock(*statement.body);
    case StatementKind::ifChain:
        if (TExpressionPointer comparing = buildIfComparison(statement))
            return comparing;
        return makeIf(position, buildBranches(statement.branches));
    case StatementKind::whileLoop:
    case StatementKind::doLoop:
        if (TExpressionPointer comparing = buildWhileComparison(statement))
            return comparing;
        return makeWhile(position, buildOptional(statement.term), buildBlock(*statement.body),
                         statement.kind == StatementKind::whileLoop);
    case StatementKind::switchCases:
        return makeSwitch(position, buildOptional(statement.term),
                          buildBranches(statement.branches), constantLabels(statement.branches));
    case StatementKind::forLoop:
    case StatementKind::forEachLoop:
        break;
    }
    return buildLoopWithHeader(statement);
}

// The parts are built in the order in which they first run, so that each sees the right variables.
TExpressionPointer TBuilder::buildLoopWithHeader(const tStatement& statement)
{
    auto body = std::make_unique<TExpScope>(statement.body->position);
    const tOpenBlock open(*this, *body, false);
    declareFunctions(*statement.body);

    if (statement.kind == StatementKind::forEachLoop && statement.declarations.size() == 2) {
        TExpTermPointer collection = buildOptional(statement.term);
        TExpTermPointer element = buildDeclaration(statement.declarations[0]);
        TExpTermPointer position = buildDeclaration(statement.declarations[1]);
        buildStatements(*statement.body);
        return makeForEach(statement.position, std::move(collection), std::move(element),
                           std::move(position), std::move(body));
    }
    if (statement.kind == StatementKind::forEachLoop) {
        TExpTermPointer collection = buildOptional(statement.term);
        TExpTermPointer variable = buildDeclarations(statement.declarations, statement.position);
        buildStatements(*statement.body);
        return makeForEach(statement.position, std::move(collection), std::move(variable),
                           statement.declarations.size() > 1, std::move(body));
    }
    TExpTermPointer declaration = buildDeclarations(statement.declarations, statement.position);
    TExpTermPointer condition = buildOptional(statement.term);
    const std::optional<tCounting> counting = findCounting(statement);
    // The bound sees the names that the condition sees.
    TExpTermPointer bound =
        counting && counting->boundIsTerm ? buildTerm(*statement.term->right) : nullptr;
    TExpTermPointer step = buildOptional(statement.step);
    buildStatements(*statement.body);
    if (counting && condition && step) {
        return makeCountingFor(statement.position, std::move(declaration), std::move(condition),
                               std::move(step), std::move(body), *counting, std::move(bound));
    }
    return makeFor(statement.position, std::move(declaration), std::move(condition),
                   std::move(step), std::move(body));
}

namespace {

std::optional<int32_t> intConstantOf(const tTerm& term)
{
    if (term.kind != TermKind::constant || !term.value.isInt())
        return std::nullopt;
    return term.value.asInt();
}

} // namespace

std::optional<tCounting> TBuilder::findCounting(const tStatement& statement) const
{
    if (!statement.term || !statement.step)
        return std::nullopt;
    const tTerm& test = *statement.term;
    if (test.kind != TermKind::less && test.kind != TermKind::lessEqual &&
        test.kind != TermKind::greater && test.kind != TermKind::greaterEqual) {
        return std::nullopt;
    }
    const std::optional<uint32_t> counter = findPlainLocal(*test.left);
    if (!counter)
        return std::nullopt;
    tCounting counting = {.comparison = test.kind, .counter = *counter};
    if (const std::optional<int32_t> bound = intConstantOf(*test.right))
        counting.bound = *bound;
    else if (!(counting.boundSlot = findPlainLocal(*test.right)))
        counting.boundIsTerm = true;

    const tTerm& step = *statement.step;
    switch (step.kind) {
    case TermKind::preIncrement:
    case TermKind::postIncrement:
        counting.step = 1;
        break;
    case TermKind::preDecrement:
    case TermKind::postDecrement:
        counting.step = -1;
        break;
    case TermKind::compoundAssign: {
        if (step.operation != TermKind::plus && step.operation != TermKind::minus)
            return std::nullopt;
        const bool subtracts = step.operation == TermKind::minus;
        if (const std::optional<int32_t> added = intConstantOf(*step.right)) {
            counting.step =
                subtracts ? static_cast<int32_t>(0u - static_cast<uint32_t>(*added)) : *added;
        } else if ((counting.stepSlot = findPlainLocal(*step.right))) {
            counting.subtracts = subtracts;
        } else {
            return std::nullopt;
        }
        return findPlainLocal(*step.left) == counter ? std::optional(counting) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
    return findPlainLocal(*step.right) == counter ? std::optional(counting) : std::nullopt;
}

// The operands of a comparison that a statement tests, without the comparison's node. Nothing if
// the term is no comparison of two operands.
std::optional<std::pair<tOperand, tOperand>> TBuilder::buildComparedOperands(const tTerm* test)
{
    if (!test || !isComparison(test->kind) || !test->left)
        return std::nullopt;
    // The comparison's node is left out, not its level.
    const TLevel level(*this, 1);
    if (ranOutOfStack)
        return std::nullopt;
    tOperand left = buildOperand(*test->left);
    return std::pair(std::move(left), buildOperand(*test->right));
}

TExpressionPointer TBuilder::buildWhileComparison(const tStatement& statement)
{
    auto operands = buildComparedOperands(statement.term.get());
    if (!operands)
        return nullptr;
    auto& [left, right] = *operands;
    return makeWhileComparison(statement.position, statement.term->kind, std::move(left),
                               std::move(right), buildBlock(*statement.body),
                               statement.kind == StatementKind::whileLoop);
}

// An `if` over a comparison, with at most one `else`; null for any other chain.
TExpressionPointer TBuilder::buildIfComparison(const tStatement& statement)
{
    const std::vector<tBranch>& branches = statement.branches;
    const bool hasOneElse = branches.size() == 2 && !branches[1].term;
    if (branches.size() != 1 && !hasOneElse)
        return nullptr;
    auto operands = buildComparedOperands(branches[0].term.get());
    if (!operands)
        return nullptr;
    auto& [left, right] = *operands;
    const tTerm& test = *branches[0].term;
    TExpScopePointer body = buildBlock(branches[0].body);
    TExpScopePointer otherwise = hasOneElse ? buildBlock(branches[1].body) : nullptr;
    return makeIfComparison(statement.position, test.kind, std::move(left), std::move(right),
                            std::move(body), std::move(otherwise));
}

std::vector<tExpBranch> TBuilder::buildBranches(const std::vector<tBranch>& branches)
{
    std::vector<tExpBranch> nodes;
    nodes.reserve(branches.size());
    for (const tBranch& branch : branches)
        nodes.push_back({buildOptional(branch.term), buildBlock(branch.body)});
    return nodes;
}

TExpTermPointer TBuilder::buildDeclarations(std::span<const tDeclaration> declarations,
                                            const tSourcePos& position)
{
    if (declarations.size() <= 1)
        return declarations.empty() ? nullptr : buildDeclaration(declarations.front());
    TExpTermList nodes;
    for (const tDeclaration& declaration : declarations)
        nodes.push_back(buildDeclaration(declaration));
    return std::make_unique<TExpArrayList>(position, std::move(nodes));
}

std::unique_ptr<TExpDim> TBuilder::buildDeclaration(const tDeclaration& declaration)
{
    const TLevel level(*this, 2);
    // In these two the name still means what it meant before.
    TExpTermPointer size = buildOptional(declaration.size);
    TExpTermPointer initializer = declaration.initializer
                                      ? buildInitializer(*declaration.initializer, declaration.name)
                                      : nullptr;
    const auto make = [&](TExpDim::Home home, uint32_t slot) {
        return TExpDim::make(declaration, std::move(initializer), std::move(size), home, slot);
    };

    if (!block)
        return make(TExpDim::Home::member, declareMember(declaration));
    const std::optional<uint32_t> slot = declareLocal(declaration.name, declaration.flags);
    if (!slot)
        return make(TExpDim::Home::taken, 0);
    for (const auto& [value, name] : enumMembersOf(declaration)) {
        TOuterName::tCandidate member = {0, *slot, true, declaration.prototype};
        member.enumMember.assign(value);
        if (!block->enumMembers.add(name, member))
            *block->enumMembers.find(name) = member;
    }
    return make(TExpDim::Home::local, *slot);
}

uint32_t TBuilder::declareMember(const tDeclaration& declaration)
{
    for (const tArrayElement& member : enumMembersOf(declaration))
        type->memberLayout.add(member.name, TLayout::Kind::enumMember);
    return type->memberLayout.add(declaration.name, TLayout::Kind::variable);
}

std::optional<uint32_t> TBuilder::declareLocal(const TString& name, TFlags<MemberFlag> flags)
{
    const uint32_t slot = block->nextSlot();
    const TOuterName::tCandidate local = {0, slot, flags.has(MemberFlag::constant)};
    if (!block->variables.add(name, local))
        return std::nullopt;
    block->node.locals.push_back({name, flags});
    code->localCount = std::max(code->localCount, slot + 1);
    return slot;
}

} // namespace Korvane

#pragma once

#include "engine/language/nodes/access.h"
#include "engine/language/nodes/calls.h"
#include "engine/language/nodes/control.h"
#include "engine/language/nodes/declaration.h"

#include <span>

namespace Korvane {

// Turns syntax trees into nodes that run. It settles whatever the text alone decides: which names
// are local and in which slots, and which form of a node fits its operands.
//
// Each entry answers false if the thread has too little stack left for the tree.
class TBuilder {
public:
    // Adds to the body or the static constructor of the class.
    static bool append(TExpClass& type, TExpFunction& code, const tStatement& statement);
    static bool append(TExpClass& type, TExpFunction& code, const tDeclaration& declaration);
    static bool define(TExpClass& type, TExpFunction& code, const tFunction& function);

private:
    friend TValue evaluateConstant(const tTerm& term);
    friend TValue evaluateConstant(const tDeclaration& declaration);

    // A block that is being built, with the names that it has declared so far.
    struct tOpenBlock {
        tOpenBlock(TBuilder& builder, TExpScope& node, bool isFunctionBody);
        ~tOpenBlock();

        uint32_t nextSlot() const { return node.firstSlot + node.locals.size(); }

        TBuilder& builder;
        tOpenBlock* const enclosing;
        TExpScope& node;
        const bool isFunctionBody;
        TNameMap<TOuterName::tCandidate> variables;
        TNameMap<TOuterName::tCandidate> enumMembers;
        TNameMap<TExpFunction*> functions;
    };

    // Counts one more level of nesting, in the tree and on this thread's stack.
    class TLevel {
    public:
        TLevel(TBuilder& builder, uint32_t weight);
        ~TLevel() { builder.depth -= weight; }

    private:
        TBuilder& builder;
        const uint32_t weight;
    };

    // A term with the brackets behind it peeled off.
    struct tIndexed {
        const tTerm* whole;
        // The `index` terms, the last bracket first.
        std::vector<const tTerm*> brackets = {};
    };

    TBuilder(TExpClass* type, TExpFunction* code) : type(type), code(code) {}

    template <typename Build>
    static bool appendWith(TExpClass& type, TExpFunction& code, Build build);
    template <typename Evaluate>
    TValue runAlone(Evaluate evaluate) const;

    // statements.cpp
    void buildFunction(TExpFunction& target, const tFunction& function);
    void buildParameters(const tFunction& function);
    void declareFunctions(const tBlock& syntax);
    void buildStatements(const tBlock& syntax);
    TExpScopePointer buildBlock(const tBlock& syntax);
    TExpressionPointer buildStatement(const tStatement& statement);
    TExpressionPointer buildLoopWithHeader(const tStatement& statement);
    std::optional<tCounting> findCounting(const tStatement& statement) const;
    std::vector<tExpBranch> buildBranches(const std::vector<tBranch>& branches);
    TExpressionPointer buildIfComparison(const tStatement& statement);
    TExpressionPointer buildWhileComparison(const tStatement& statement);
    std::optional<std::pair<tOperand, tOperand>> buildComparedOperands(const tTerm* test);
    TExpTermPointer buildDeclarations(std::span<const tDeclaration> declarations,
                                      const tSourcePos& position);
    std::unique_ptr<TExpDim> buildDeclaration(const tDeclaration& declaration);
    uint32_t declareMember(const tDeclaration& declaration);
    std::optional<uint32_t> declareLocal(const TString& name, TFlags<MemberFlag> flags);

    // terms.cpp
    TExpTermPointer buildTerm(const tTerm& term);
    TExpTermPointer buildOptional(const TTermPointer& term);
    TExpTermList buildAll(const std::vector<TTermPointer>& terms);
    tOperand buildOperand(const tTerm& term);
    tLocalOrTerm buildLocalOrTerm(const tTerm& term);
    TExpTermPointer buildOperator(const tTerm& term);
    TExpTermPointer buildAssignment(const tTerm& term);
    TExpTermPointer buildList(const tTerm& list);
    TExpTermPointer buildInitializer(const tTerm& term, const TString& memberName);
    TExpTermPointer buildNew(const tTerm& term, const TString& memberName);
    TArguments buildArguments(const tTerm* arguments);
    TExpTermPointer buildCall(const tTerm& call);
    TExpTermPointer buildMethodCall(const tSourcePos& dot, const tTerm& owner, const tTerm& call);
    TExpTermPointer buildAccess(const tTerm& term);
    TExpTermPointer buildObjectScope(const tTerm& member, const tTerm& inside);
    // name[member + constant] or name[member - constant] for a bare name, else null.
    TExpTermPointer buildAtSum(const tTerm& term, tVariableName& name, const tIndexed& indexed,
                               const tSourcePos& indexPosition);
    tIndex buildIndex(const tIndexed& indexed);
    TIndexPath buildIndexPath(const tIndexed& indexed);
    std::optional<uint32_t> findPlainLocal(const tTerm& term) const;
    tVariableName resolveName(const tTerm& variable) const;

    // Both are null while constants are folded.
    TExpClass* const type;
    TExpFunction* code;
    // Null directly in a class body, where declarations make members.
    tOpenBlock* block = nullptr;
    // Inside the brackets of `a.(...)`.
    bool namesAreMembers = false;

    uint32_t depth = 0;
    uint32_t maxDepth = 0;
    bool ranOutOfStack = false;
};

} // namespace Korvane

#pragma once

#include "engine/core/scope_guard.h"
#include "engine/language/parser/name_scope.h"
#include "engine/language/parser/operators.h"
#include "engine/language/parser/tokens/token_reader.h"

namespace Korvane {

class IGlobal;

// Thrown at the first error of a text, and caught where its compile began.
struct tParseFailure {
    tErrorInfo error;
};

// The half of the parser that reads expressions.
class TParserTerm {
protected:
    TParserTerm(TScript& script, const TString& text, int32_t sourceId);

    // Reads up to and including the end token, and folds what it has read; null if that is
    // nothing. A "}" also ends a statement, and is left to be read again. The end of the text ends
    // every expression.
    TTermPointer parseExpression(TokenKind end);
    // Reads an expression that must be there, and stops in front of the end token or of an
    // operator that binds no tighter than `floor`. It folds nothing.
    TTermPointer parseOperand(TokenKind end, Priority floor = Priority::none);

    // Words and dots, from the next token on. The token that ends them is left to be read again.
    TString parseClassPath();
    // The class that the path names at this point of the text.
    IClass* resolveClassName(std::u16string_view path) const;

    static TTermPointer makeConstant(TValue value, const tSourcePos& position);

    // Without a position the error lies at the current token.
    [[noreturn]] void fail(Error code) const;
    [[noreturn]] static void fail(Error code, const tSourcePos& position);
    // Counts one more level for as long as the answer lives.
    TScopedValue<int> descend(int& depth) const;
    bool hasStack(size_t bytes) const;

    TScript& script;
    IGlobal& global;
    tTokenReader reader;
    TNameScope* currentScope = nullptr;

private:
    TTermPointer parseTerms(TokenKind end, Priority floor);
    TTermPointer parseBracketed(TokenKind end);
    TTermPointer parseRequired(TokenKind end);

    TTermPointer parsePrimary(TokenKind end);
    TTermPointer parseName(TokenKind end);
    TTermPointer parseSelf(TermKind kind);
    TTermPointer parseTypeWord();
    TTermPointer parseNew();
    TTermPointer parseInfix(TTermPointer left, const tInfix& infix, TokenKind end);
    TTermPointer parseIndex(TTermPointer left);

    void resolveName(tTerm& variable, bool afterDot);
    std::optional<tMember> findOperandMember(std::u16string_view name) const;

    TTermPointer beginTerm(TermKind kind) const;
    TTermPointer finishTerm(TTermPointer term) const;

    // The declared class of the operand that was read last, in which a name behind a dot is looked
    // up. Empty if none is known.
    TString operandClass;
    int bracketDepth = 0;
    int operandDepth = 0;
    const uintptr_t stackLimit;
};

} // namespace Korvane

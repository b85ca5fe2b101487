#pragma once

#include "engine/language/parser/term_parser.h"

namespace Korvane {

// Compiles one text into a script. Each statement of a class body is handed to the class as soon
// as it has been read, so the tree of the whole text never exists.
//
// A function that reads a construct is called with its keyword as the current token.
class TParser : TParserTerm {
public:
    static tErrorInfo compile(TScript& script, const TString& text, int32_t sourceId,
                              int includeDepth = 0);
    static tErrorInfo compileFile(TScript& script, std::u16string_view name, int includeDepth = 0);

private:
    struct tModifiers {
        bool isPrivate = false;
        bool isStatic = false;
    };

    TParser(TScript& script, const TString& text, int32_t sourceId, int includeDepth);

    // parse_blocks.cpp
    void parseClassBody(TExpClass& body, const tSourcePos& start, TokenKind end);
    void parseMember(TExpClass& body);
    void checkAdded(bool added) const;
    void parseBlock(tBlock& block, TokenKind end);
    tModifiers parseModifiers();
    std::optional<tStatement> parseStatement(tModifiers modifiers, TokenKind end);
    std::optional<tStatement> parseTermStatement(TokenKind end);
    tStatement parseReturn(TokenKind end);
    tStatement parseBreak();
    tStatement parseNestedBlock();
    TTermPointer parseStatementTerm(TokenKind end);
    tStatement beginStatement(StatementKind kind) const;
    tStatement beginBlockStatement(StatementKind kind) const;
    tSourcePos endPosition(const tSourcePos& start) const;
    void expect(TokenKind kind, Error otherwise);
    void expectAcrossLines(TokenKind kind, Error otherwise);

    // parse_control.cpp
    tStatement parseIf();
    tStatement parseWhile();
    tStatement parseDo();
    tStatement parseFor();
    tStatement parseForEach();
    tStatement parseSwitch();
    void parseCase(tBranch& branch);
    TTermPointer parseCondition();
    void parseBody(tBlock& body);
    void parseScopedBody(tBlock& body);

    // parse_members.cpp
    void parseClass(TExpClass& enclosing);
    IClass& findBaseClass(std::u16string_view path, TExpClass& enclosing) const;
    tFunction parseFunction(tModifiers modifiers);
    tFunction parseEvent(tModifiers modifiers);
    tProperty parseProperty(tModifiers modifiers);
    void parseAccessors(tProperty& property, const tSourcePos& position);
    void parseAccessor(tProperty& property, TokenKind word, const tSourcePos& position);
    TString parseOperatorName();
    TString parseMemberName();
    void parseSignature(tFunction& function);
    std::vector<tDeclaration> parseResult();
    void parseFunctionBody(tFunction& function);

    // parse_variables.cpp
    class TDeclarationReader;
    tStatement parseDim(tModifiers modifiers);
    std::vector<tDeclaration> parseDeclarations(TokenKind end,
                                                TFlags<MemberFlag> flags = MemberFlag::declared,
                                                TString firstName = {});
    tStatement parseEnum(tModifiers modifiers);
    int32_t parseEnumValue(int32_t previous);
    void declareVariable(tDeclaration& declaration);

    // parse_modules.cpp
    void parseInclude();
    void parseImport();
    void parseUsing();
    void parseExport();
    TString parseModuleName();

    const int includeDepth;
    int blockDepth = 0;
    bool isInFunction = false;
    // A local function inherits this from the place where it stands.
    bool isInLoop = false;
};

} // namespace Korvane

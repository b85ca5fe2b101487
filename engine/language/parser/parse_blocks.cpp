#include "engine/language/parser/statement_parser.h"

#include "engine/language/program/class.h"
#include "engine/language/program/script.h"

namespace Korvane {
namespace {

bool isBlank(TokenKind token)
{
    return token == TokenKind::statementEnd || token == TokenKind::comment;
}

// A block that the text leaves open ends with it.
bool endsBlock(TokenKind token, TokenKind end)
{
    if (token == end || token == TokenKind::endOfText)
        return true;
    return end == TokenKind::caseWord &&
           (token == TokenKind::defaultWord || token == TokenKind::closeBrace);
}

// Whether the statement that begins so reads its own statement end.
bool takesStatementEnd(TokenKind first)
{
    return first == TokenKind::ifWord || first == TokenKind::whileWord ||
           first == TokenKind::forWord || first == TokenKind::forEachWord ||
           first == TokenKind::dimWord || first == TokenKind::constWord;
}

bool mayBeStatic(TokenKind token)
{
    return token == TokenKind::dimWord || token == TokenKind::constWord ||
           token == TokenKind::functionWord;
}

bool mayBePrivate(TokenKind token)
{
    return mayBeStatic(token) || token == TokenKind::eventWord ||
           token == TokenKind::propertyWord || token == TokenKind::enumWord ||
           token == TokenKind::staticWord;
}

// What is wrong with a token that begins no statement of an ordinary block.
Error errorAtStatementStart(TokenKind token)
{
    switch (token) {
    case TokenKind::eventWord:
        return Error::eventNotAllowed;
    case TokenKind::propertyWord:
        return Error::propertyNotAllowed;
    case TokenKind::classWord:
        return Error::classNotAllowed;
    case TokenKind::importWord:
    case TokenKind::exportWord:
        return Error::importNotAllowed;
    case TokenKind::includeWord:
        return Error::includeNotAllowed;
    case TokenKind::usingWord:
        return Error::usingNotAllowed;
    case TokenKind::elseWord:
    case TokenKind::elseIfWord:
        return Error::elseWithoutIf;
    default:
        return Error::syntax;
    }
}

// The end of the statement's last block, if it has any.
const tSourcePos* lastBlockEnd(const tStatement& statement)
{
    if (!statement.branches.empty())
        return &statement.branches.back().body.endPosition;
    return statement.body ? &statement.body->endPosition : nullptr;
}

tSourcePos stretch(const tSourcePos& first, const tSourcePos& last)
{
    return {first.offset, last.offset + last.length - first.offset, last.line, first.sourceId};
}

} // namespace

void TParser::parseClassBody(TExpClass& body, const tSourcePos& start, TokenKind end)
{
    const TNameScope scope(currentScope, body, script.globalClass());
    while (!endsBlock(reader.next().kind, end)) {
        if (!isBlank(reader.current().kind))
            parseMember(body);
    }
    body.setEndPosition(endPosition(start));
}

void TParser::parseMember(TExpClass& body)
{
    const tModifiers modifiers = parseModifiers();
    switch (reader.current().kind) {
    case TokenKind::functionWord:
        return checkAdded(body.addFunction(parseFunction(modifiers)));
    case TokenKind::eventWord:
        return checkAdded(body.addFunction(parseEvent(modifiers)));
    case TokenKind::propertyWord:
        return checkAdded(body.addProperty(parseProperty(modifiers)));
    case TokenKind::classWord:
        return parseClass(body);
    case TokenKind::importWord:
        return parseImport();
    case TokenKind::exportWord:
        return parseExport();
    case TokenKind::includeWord:
        return parseInclude();
    case TokenKind::usingWord:
        return parseUsing();
    default:
        break;
    }

    const std::optional<tStatement> statement = parseStatement(modifiers, TokenKind::closeBrace);
    if (statement && modifiers.isStatic)
        checkAdded(body.addStaticStatement(*statement));
    else if (statement)
        checkAdded(body.addStatement(*statement));
}

// A class refuses what is nested too deeply.
void TParser::checkAdded(bool added) const
{
    if (!added)
        fail(Error::syntax);
}

// The end is "}", `case` for the statements of a case, or a statement end for a body without
// braces. The token that has ended the block stays current.
void TParser::parseBlock(tBlock& block, TokenKind end)
{
    const auto level = descend(blockDepth);
    TNameMap<bool> functionNames;
    while (!endsBlock(reader.next().kind, end)) {
        if (isBlank(reader.current().kind))
            continue;

        const tModifiers modifiers = parseModifiers();
        const TokenKind first = reader.current().kind;
        if (first == TokenKind::functionWord) {
            tFunction function = parseFunction(modifiers);
            if (functionNames.add(function.name, true))
                block.functions.push_back(std::move(function));
        } else if (std::optional<tStatement> statement = parseStatement(modifiers, end)) {
            block.statements.push_back(std::move(*statement));
        }

        if (end == TokenKind::statementEnd && takesStatementEnd(first)) {
            const tSourcePos* const innerEnd = lastBlockEnd(block.statements.back());
            block.endPosition =
                innerEnd ? stretch(block.position, *innerEnd) : endPosition(block.position);
            return;
        }
    }
    block.endPosition = endPosition(block.position);
}

// Reads on from the current token, until the first that is no modifier is current.
auto TParser::parseModifiers() -> tModifiers
{
    tModifiers modifiers;
    if (reader.current().kind == TokenKind::privateWord) {
        const tSourcePos keyword = reader.current().position;
        if (!mayBePrivate(reader.next().kind))
            fail(Error::privateDeclaration, keyword);
        modifiers.isPrivate = true;
    }
    if (reader.current().kind == TokenKind::staticWord) {
        const tSourcePos keyword = reader.current().position;
        if (!currentScope->isClassBody())
            fail(Error::staticNotAllowed);
        if (!mayBeStatic(reader.next().kind))
            fail(Error::staticDeclaration, keyword);
        modifiers.isStatic = true;
    }
    return modifiers;
}

// Nothing for a pair of empty brackets.
std::optional<tStatement> TParser::parseStatement(tModifiers modifiers, TokenKind end)
{
    switch (reader.current().kind) {
    case TokenKind::word:
    case TokenKind::openParenthesis:
    case TokenKind::increment:
    case TokenKind::decrement:
    case TokenKind::thisWord:
    case TokenKind::baseWord:
        return parseTermStatement(end);
    case TokenKind::openBrace:
        return parseNestedBlock();
    case TokenKind::returnWord:
        return parseReturn(end);
    case TokenKind::breakWord:
        return parseBreak();
    case TokenKind::dimWord:
    case TokenKind::constWord:
        return parseDim(modifiers);
    case TokenKind::enumWord:
        return parseEnum(modifiers);
    case TokenKind::ifWord:
        return parseIf();
    case TokenKind::whileWord:
        return parseWhile();
    case TokenKind::doWord:
        return parseDo();
    case TokenKind::forWord:
        return parseFor();
    case TokenKind::forEachWord:
        return parseForEach();
    case TokenKind::switchWord:
        return parseSwitch();
    default:
        fail(errorAtStatementStart(reader.current().kind));
    }
}

std::optional<tStatement> TParser::parseTermStatement(TokenKind end)
{
    reader.pushBack();
    TTermPointer term = parseStatementTerm(end);
    if (!term)
        return std::nullopt;
    tStatement statement(StatementKind::term, term->position);
    statement.term = std::move(term);
    return statement;
}

tStatement TParser::parseReturn(TokenKind end)
{
    if (!isInFunction)
        fail(Error::functionNotFound);
    tStatement statement = beginStatement(StatementKind::returnValue);
    statement.term = parseStatementTerm(end);
    return statement;
}

tStatement TParser::parseBreak()
{
    if (!isInLoop)
        fail(Error::missingLoop);
    return beginStatement(StatementKind::breakLoop);
}

tStatement TParser::parseNestedBlock()
{
    tStatement statement = beginBlockStatement(StatementKind::block);
    const TNameScope scope(currentScope);
    parseBlock(*statement.body, TokenKind::closeBrace);
    return statement;
}

// In a body without braces the term is an operand, so `if (done) return` lacks its expression.
TTermPointer TParser::parseStatementTerm(TokenKind end)
{
    return end == TokenKind::statementEnd ? parseOperand(TokenKind::statementEnd)
                                          : parseExpression(TokenKind::statementEnd);
}

tStatement TParser::beginStatement(StatementKind kind) const
{
    return {kind, reader.current().position};
}

tStatement TParser::beginBlockStatement(StatementKind kind) const
{
    tStatement statement = beginStatement(kind);
    statement.body = std::make_unique<tBlock>();
    statement.body->position = statement.position;
    return statement;
}

// For a block that the current token ends. Debuggers see the end of the text as its very start.
tSourcePos TParser::endPosition(const tSourcePos& start) const
{
    const tToken& last = reader.current();
    return stretch(start, last.kind == TokenKind::endOfText ? tSourcePos() : last.position);
}

void TParser::expect(TokenKind kind, Error otherwise)
{
    if (reader.next().kind != kind)
        fail(otherwise);
}

void TParser::expectAcrossLines(TokenKind kind, Error otherwise)
{
    if (reader.nextAcrossLines().kind != kind)
        fail(otherwise);
}

} // namespace Korvane

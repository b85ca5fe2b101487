#include "engine/language/parser/statement_parser.h"

namespace Korvane {

tStatement TParser::parseIf()
{
    tStatement chain = beginStatement(StatementKind::ifChain);
    for (bool hasCondition = true;;) {
        tBranch& branch = chain.branches.emplace_back();
        branch.body.position = reader.current().position;
        if (hasCondition)
            branch.term = parseCondition();
        parseScopedBody(branch.body);

        // The chain may go on behind an `else`, though what follows there never runs.
        const TokenKind following = reader.nextAcrossLines().kind;
        if (following != TokenKind::elseWord && following != TokenKind::elseIfWord) {
            reader.pushBack();
            return chain;
        }
        hasCondition = following == TokenKind::elseIfWord || reader.accept(TokenKind::ifWord);
    }
}

tStatement TParser::parseWhile()
{
    tStatement loop = beginBlockStatement(StatementKind::whileLoop);
    const TScopedValue inLoop(isInLoop, true);
    loop.term = parseCondition();
    parseScopedBody(*loop.body);
    return loop;
}

tStatement TParser::parseDo()
{
    tStatement loop = beginBlockStatement(StatementKind::doLoop);
    const TScopedValue inLoop(isInLoop, true);
    parseScopedBody(*loop.body);
    expectAcrossLines(TokenKind::whileWord, Error::doWithoutWhile);
    loop.term = parseCondition();
    return loop;
}

tStatement TParser::parseFor()
{
    tStatement loop = beginBlockStatement(StatementKind::forLoop);
    const TScopedValue inLoop(isInLoop, true);
    const TNameScope scope(currentScope);
    expect(TokenKind::openParenthesis, Error::missingBracket);
    loop.declarations = parseDeclarations(TokenKind::comma);
    loop.term = parseExpression(TokenKind::comma);
    loop.step = parseExpression(TokenKind::endParameterList);
    parseBody(*loop.body);
    return loop;
}

tStatement TParser::parseForEach()
{
    tStatement loop = beginBlockStatement(StatementKind::forEachLoop);
    const TScopedValue inLoop(isInLoop, true);
    const TNameScope scope(currentScope);
    expect(TokenKind::openParenthesis, Error::missingBracket);
    loop.term = parseExpression(TokenKind::endParameterList);
    if (reader.current().kind == TokenKind::comma)
        loop.declarations = parseDeclarations(TokenKind::endParameterList);
    parseBody(*loop.body);
    return loop;
}

tStatement TParser::parseSwitch()
{
    tStatement statement = beginStatement(StatementKind::switchCases);
    const TScopedValue inLoop(isInLoop, true);
    statement.term = parseCondition();
    expectAcrossLines(TokenKind::openBrace, Error::missingScope);

    if (reader.nextAcrossLines().kind == TokenKind::defaultWord)
        fail(Error::defaultWithoutCase);
    while (reader.current().kind == TokenKind::caseWord)
        parseCase(statement.branches.emplace_back());
    if (reader.current().kind == TokenKind::defaultWord)
        parseCase(statement.branches.emplace_back());

    switch (reader.current().kind) {
    case TokenKind::closeBrace:
        return statement;
    case TokenKind::caseWord:
        fail(Error::defaultNotLast);
    case TokenKind::defaultWord:
        fail(Error::defaultTwice);
    default:
        fail(Error::syntax);
    }
}

void TParser::parseCase(tBranch& branch)
{
    branch.body.position = reader.current().position;
    if (reader.current().kind == TokenKind::caseWord)
        branch.term = parseExpression(TokenKind::colon);
    else
        expect(TokenKind::colon, Error::syntax);

    const TNameScope scope(currentScope);
    parseBlock(branch.body, TokenKind::caseWord);
}

TTermPointer TParser::parseCondition()
{
    expect(TokenKind::openParenthesis, Error::missingBracket);
    return parseExpression(TokenKind::closeParenthesis);
}

void TParser::parseBody(tBlock& body)
{
    if (reader.nextAcrossLines().kind == TokenKind::openBrace) {
        parseBlock(body, TokenKind::closeBrace);
    } else {
        reader.pushBack();
        parseBlock(body, TokenKind::statementEnd);
    }
}

void TParser::parseScopedBody(tBlock& body)
{
    const TNameScope scope(currentScope);
    parseBody(body);
}

} // namespace Korvane

/*
 * Parses expressions into trees of tTerm by operator priority. parseTerms is the core loop:
 * parsePrimary supplies an operand, parseIndex and parseInfix wrap what has been read so far, and
 * parseInfix returns to the loop through parseOperand for its right side, with a floor that tells
 * which operators to leave alone. operandClass carries the class of the operand just read, so that
 * a name behind a dot can be looked up and, if constant, replaced by its value. Depth counters,
 * term heights and the remaining stack are checked, so input nested too deeply ends in a syntax
 * error.
 */
#include "engine/language/parser/term_parser.h"

#include "engine/language/parser/folding.h"
#include "engine/language/program/class.h"
#include "engine/language/program/script.h"
#include "engine/object/model/value_members.h"
#include "platform/stack.h"

namespace Korvane {
namespace {

// Left free for what the parser calls, and for unwinding.
constexpr size_t stackReserve = 64 * 1024;
// What a walk over a finished term may use for each of its levels.
constexpr size_t stackPerTermLevel = 512;

// The end token names the construct being read, and with it what else may stop the expression: a
// statement also stops at a closing brace, a parameter at a comma.
bool endsExpression(TokenKind token, TokenKind end)
{
    if (token == end || token == TokenKind::endOfText)
        return true;
    switch (end) {
    case TokenKind::statementEnd:
        return token == TokenKind::closeBrace;
    case TokenKind::endParameterList:
        return token == TokenKind::comma || token == TokenKind::closeParenthesis;
    case TokenKind::endResultDeclaration:
        return token == TokenKind::statementEnd || token == TokenKind::openBrace;
    default:
        return false;
    }
}

// What is wrong with a token that is no operator, but follows an operand.
Error errorAfterOperand(TokenKind token)
{
    switch (token) {
    // parseName reads the parenthesis of a call, so one that gets here follows something other
    // than a bare name, as in `(a)(b)`.
    case TokenKind::openParenthesis:
        return Error::misplacedBracket;
    case TokenKind::word:
    case TokenKind::literal:
    case TokenKind::trueWord:
    case TokenKind::falseWord:
    case TokenKind::thisWord:
    case TokenKind::baseWord:
    case TokenKind::newWord:
    case TokenKind::typeWord:
        return Error::missingOperator;
    default:
        return prefixOf(token) ? Error::missingOperator : Error::syntax;
    }
}

// Assignments group from the right, and the alternatives of a condition are a list.
Priority floorOfRightOperand(Priority priority)
{
    // With no floor, the right side of an assignment takes in another one: a = b = c becomes a =
    // (b = c). An operator that keeps its own priority as floor stops at its equal, so a + b + c
    // becomes (a + b) + c.
    switch (priority) {
    case Priority::assignment:
        return Priority::none;
    case Priority::condition:
        return Priority::assignment;
    default:
        return priority;
    }
}

int heightOf(const TTermPointer& term)
{
    return term ? term->height : 0;
}

} // namespace

TParserTerm::TParserTerm(TScript& script, const TString& text, int32_t sourceId)
    : script(script), global(script.global()), reader(text, sourceId),
      stackLimit(platform::stackLimit())
{}

// Consumes the ending token, except for a closing brace, which the enclosing block still has to
// read. Returns null if no operand came before the end.
TTermPointer TParserTerm::parseExpression(TokenKind end)
{
    TTermPointer term = parseTerms(end, Priority::none);
    const TokenKind ending = reader.next().kind;
    if (ending == TokenKind::closeBrace)
        reader.pushBack();
    if (term && ending != TokenKind::comma)
        foldOperands(*term);
    return term;
}

TTermPointer TParserTerm::parseOperand(TokenKind end, Priority floor)
{
    const auto level = descend(operandDepth);
    TTermPointer operand = parseTerms(end, floor);
    if (!operand)
        fail(Error::missingExpression);
    return operand;
}

// The token in front of which it stops stays current, and is read again.
TTermPointer TParserTerm::parseTerms(TokenKind end, Priority floor)
{
    TTermPointer left;
    // In a * b + c, the right operand of the star stops at the plus, which doesn't exceed its
    // floor; the plus is pushed back and the outer loop wraps a * b with it. In a + b * c the star
    // exceeds the floor of the plus, so b * c is built inside the right operand.
    for (TokenKind token; !endsExpression(token = reader.next().kind, end);) {
        if (token == TokenKind::comment)
            continue;
        if (!left) {
            left = parsePrimary(end);
        } else if (token == TokenKind::openBracket) {
            // Brackets are taken without regard to the floor, so in a + b[1] the index applies to
            // b.
            left = parseIndex(std::move(left));
        } else {
            const tInfix infix = infixOf(token);
            if (infix.priority == Priority::none)
                fail(errorAfterOperand(token));
            if (infix.priority <= floor)
                break;
            left = parseInfix(std::move(left), infix, end);
        }
    }
    reader.pushBack();
    return left;
}

TTermPointer TParserTerm::parseBracketed(TokenKind end)
{
    const auto level = descend(bracketDepth);
    TTermPointer term = parseExpression(end);
    // The terms inside leave the class of their last operand behind, which says nothing about the
    // bracketed value or the result of a call. Once cleared, a name behind a dot isn't replaced by
    // a constant.
    operandClass.clear();
    return term;
}

TTermPointer TParserTerm::parseRequired(TokenKind end)
{
    TTermPointer term = parseBracketed(end);
    if (!term)
        fail(Error::missingExpression);
    return term;
}

// Null for a plus sign and for empty brackets: the operand is yet to come.
TTermPointer TParserTerm::parsePrimary(TokenKind end)
{
    const tToken& token = reader.current();
    switch (token.kind) {
    case TokenKind::word:
        return parseName(end);
    case TokenKind::literal:
        operandClass.clear();
        return makeConstant(token.value, token.position);
    case TokenKind::trueWord:
    case TokenKind::falseWord:
        operandClass.clear();
        return makeConstant(token.kind == TokenKind::trueWord, token.position);
    case TokenKind::thisWord:
        return parseSelf(TermKind::thisObject);
    case TokenKind::baseWord:
        return parseSelf(TermKind::baseObject);
    case TokenKind::typeWord:
        return parseTypeWord();
    case TokenKind::newWord:
        return parseNew();
    case TokenKind::openParenthesis:
        return parseBracketed(TokenKind::closeParenthesis);
    case TokenKind::plus:
        return nullptr;
    default:
        break;
    }

    if (const std::optional<tPrefix> prefix = prefixOf(token.kind)) {
        TTermPointer term = beginTerm(prefix->kind);
        // The prefix's own priority is the floor, so operators that bind no tighter stay outside
        // its operand.
        term->right = parseOperand(end, prefix->priority);
        return finishTerm(std::move(term));
    }
    // `* 3` and `[1]` lack their left side, which is reported apart from other stray tokens.
    const bool needsOperand =
        token.kind == TokenKind::openBracket || infixOf(token.kind).priority != Priority::none;
    fail(needsOperand ? Error::missingLeftExpression : Error::syntax);
}

TTermPointer TParserTerm::parseName(TokenKind end)
{
    // This and the name have to be taken before reader.next() moves on.
    const bool afterDot = reader.previousKind() == TokenKind::dot;
    TTermPointer term = beginTerm(TermKind::variable);
    term->name = reader.intern(reader.current().text);

    const TokenKind following = reader.next().kind;
    if (following == TokenKind::openParenthesis) {
        term->kind = TermKind::call;
        term->right = parseBracketed(TokenKind::closeParenthesis);
    } else if (following == TokenKind::colon && end != TokenKind::colon) {
        // Where a colon ends the expression itself, the name stays a plain variable and the colon
        // is left to the caller.
        term->kind = TermKind::named;
        term->right = parseOperand(end, Priority::condition);
    } else {
        reader.pushBack();
        resolveName(*term, afterDot);
    }
    return finishTerm(std::move(term));
}

// Turns the name of a constant into its value.
void TParserTerm::resolveName(tTerm& variable, bool afterDot)
{
    // The lookup behind a dot needs the class left by the operand before it, so it has to come
    // before operandClass is replaced. In a.b.c, a gives the class in which b is sought, and b the
    // one for c; an unknown name clears it.
    const std::optional<tMember> member =
        afterDot ? findOperandMember(variable.name) : currentScope->find(variable.name);
    operandClass = member ? member->value.className() : TString();
    if (member && member->flags.has(MemberFlag::hasValue) && !member->value.isUndef()) {
        variable.kind = TermKind::constant;
        variable.name.clear();
        variable.value = member->value;
    }
}

// The built-in members of objects hide those of the class.
std::optional<tMember> TParserTerm::findOperandMember(std::u16string_view name) const
{
    if (operandClass.isEmpty() || findValueProperty(name)[TValueType::object])
        return std::nullopt;
    IClass* const owner = resolveClassName(operandClass);
    std::optional<tMember> member = owner ? owner->findProperty(name) : std::nullopt;
    // Private members are passed over even behind `this`, so their names stay variables here.
    if (member && member->flags.has(MemberFlag::isPrivate))
        return std::nullopt;
    return member;
}

TTermPointer TParserTerm::parseSelf(TermKind kind)
{
    // Both words set the current class, so a name behind `base` is sought from there too.
    operandClass = currentScope->currentClass().name();
    return beginTerm(kind);
}

TTermPointer TParserTerm::parseTypeWord()
{
    operandClass.clear();
    TTermPointer term = beginTerm(TermKind::constant);
    // Alone, a type word is a constant holding a sample of its type; with parentheses the sample
    // stays in the cast term beside the operand.
    term->value = TValue::sample(reader.current().type);
    if (reader.accept(TokenKind::openParenthesis)) {
        term->kind = TermKind::cast;
        term->right = parseRequired(TokenKind::closeParenthesis);
    }
    return finishTerm(std::move(term));
}

// The path goes on behind the arguments, so `new A().f()` asks for a class "A.f".
TTermPointer TParserTerm::parseNew()
{
    TTermPointer term = beginTerm(TermKind::newObject);
    term->name = parseClassPath();
    // Each pass replaces the arguments: `new A().B(1)` ends with the name "A.B" and the argument
    // 1.
    while (reader.accept(TokenKind::openParenthesis)) {
        term->right = parseBracketed(TokenKind::closeParenthesis);
        term->name.append(parseClassPath());
    }
    if (term->name.isEmpty())
        fail(Error::syntax);

    // The class has to be known at this point of the text, or the compile ends here.
    term->newClass = resolveClassName(term->name);
    if (!term->newClass)
        fail(Error::findingClassName);
    operandClass.clear();
    return finishTerm(std::move(term));
}

TTermPointer TParserTerm::parseInfix(TTermPointer left, const tInfix& infix, TokenKind end)
{
    TTermPointer term = beginTerm(infix.kind);
    if (infix.priority == Priority::list) {
        term->items.push_back(std::move(left));
        // With the list priority as floor, each item stops at the next comma, so a, b, c gives one
        // term with three items instead of nested pairs.
        do
            term->items.push_back(parseOperand(end, Priority::list));
        while (reader.accept(TokenKind::comma));
    } else if (infix.priority == Priority::increment) {
        // The operand has already been read, so nothing more is parsed; it goes to the right and
        // left stays null.
        term->right = std::move(left);
    } else {
        term->operation = infix.operation;
        term->left = std::move(left);
        term->right = parseOperand(end, floorOfRightOperand(infix.priority));
    }
    return finishTerm(std::move(term));
}

TTermPointer TParserTerm::parseIndex(TTermPointer left)
{
    TTermPointer term = beginTerm(TermKind::index);
    term->left = std::move(left);
    // An index can't be empty, unlike the brackets of a declaration.
    term->right = parseRequired(TokenKind::closeBracket);
    return finishTerm(std::move(term));
}

// Takes words and dots in whatever order they come. The path is empty if there are none, which is
// for the caller to check.
TString TParserTerm::parseClassPath()
{
    TString path;
    for (;;) {
        if (reader.accept(TokenKind::word))
            path.append(reader.current().text);
        else if (reader.accept(TokenKind::dot))
            path.append(u'.');
        else
            return path;
    }
}

IClass* TParserTerm::resolveClassName(std::u16string_view path) const
{
    return resolveClassPath(path, &currentScope->currentClass(), global);
}

TTermPointer TParserTerm::makeConstant(TValue value, const tSourcePos& position)
{
    auto term = std::make_unique<tTerm>(TermKind::constant, position);
    // Set by hand, as this term doesn't pass through finishTerm.
    term->isConstant = true;
    term->value = std::move(value);
    return term;
}

TTermPointer TParserTerm::beginTerm(TermKind kind) const
{
    return std::make_unique<tTerm>(kind, reader.current().position);
}

// A chain such as a + b + c grows without recursion, so its height needs a test of its own.
TTermPointer TParserTerm::finishTerm(TTermPointer term) const
{
    // A plain name gets height 1, a + b gets 2 and a + b + c gets 3.
    int below = std::max(heightOf(term->left), heightOf(term->right));
    for (const TTermPointer& item : term->items)
        below = std::max(below, item->height);
    term->height = below + 1;
    // A height of 100 asks for 51200 bytes beyond the reserve, since a later walk such as copyOf
    // recurses once per level.
    if (term->height > maxSyntaxDepth || !hasStack(term->height * stackPerTermLevel))
        fail(Error::syntax);

    term->isConstant = isConstant(*term);
    return term;
}

// The caller has to hold the result in a named variable: it restores the old depth when destroyed,
// also when fail() throws.
TScopedValue<int> TParserTerm::descend(int& depth) const
{
    if (depth == maxSyntaxDepth || !hasStack(0))
        fail(Error::syntax);
    return {depth, depth + 1};
}

bool TParserTerm::hasStack(size_t bytes) const
{
    // The stack grows towards lower addresses, so the position has to stay above the limit.
    return platform::stackPosition() > stackLimit + stackReserve + bytes;
}

void TParserTerm::fail(Error code) const
{
    fail(code, reader.current().position);
}

void TParserTerm::fail(Error code, const tSourcePos& position)
{
    // TParser::compile catches this and returns the error, so the functions in between don't have
    // to pass it on.
    throw tParseFailure{{position, code}};
}

} // namespace Korvane

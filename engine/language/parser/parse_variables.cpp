/*
 * Turns variable declarations, parameter lists, function results and enumerations into
 * tDeclaration records. parseDeclarations loops over a comma-separated list and lets a
 * TDeclarationReader fill each record token by token, while the kind of end token decides where a
 * declaration stops. declareVariable then folds size and initializer and enters the name in
 * currentScope, so later declarations of the same list can use it, but its own initializer can't.
 * An enumeration takes a separate path and becomes one declaration whose initializer is a constant
 * array.
 */
#include "engine/language/parser/statement_parser.h"

#include "engine/language/parser/folding.h"
#include "engine/object/model/class.h"

namespace Korvane {
namespace {

// endParameterList and endResultDeclaration each stand for a group of tokens. The end of the text
// stops a declaration without an error, so callers have to check what follows.
bool endsDeclaration(TokenKind token, TokenKind end)
{
    if (token == end || token == TokenKind::comma || token == TokenKind::endOfText)
        return true;
    if (end == TokenKind::endParameterList)
        return token == TokenKind::closeParenthesis;
    return end == TokenKind::endResultDeclaration &&
           (token == TokenKind::statementEnd || token == TokenKind::openBrace ||
            token == TokenKind::comment);
}

} // namespace

// Reads one declaration. What follows the name may come in any order, and any number of times.
class TParser::TDeclarationReader {
public:
    TDeclarationReader(TParser& parser, tDeclaration& declaration, TokenKind end)
        : parser(parser), reader(parser.reader), declaration(declaration), end(end)
    {}

    // The token that has ended the declaration stays current.
    void read()
    {
        while (!endsDeclaration(reader.next().kind, end))
            readPart();
        // The path arrives in pieces, so the class is looked up after the last one: `a as
        // List.Item` first collects "List", "." and "Item".
        if (!className.isEmpty())
            bindToClass();
    }

private:
    void readPart()
    {
        const tToken& token = reader.current();
        switch (token.kind) {
        case TokenKind::word:
            // The first word is the name unless the caller has supplied one; further words have to
            // belong to a class path behind `as`.
            if (declaration.name.isEmpty())
                declaration.name = token.text;
            else
                readClassWord(token.text);
            break;
        case TokenKind::literal:
            readClassWord(token.value.toString());
            break;
        case TokenKind::dot:
            require(expectsType);
            className.append(u'.');
            break;
        case TokenKind::openBracket:
            requireName();
            // This prototype is provisional, as a type behind the brackets replaces it. Empty
            // brackets leave the size null.
            declaration.prototype = TValue::ofType(TValueType::array, true);
            declaration.size = parser.parseExpression(TokenKind::closeBracket);
            break;
        case TokenKind::assign:
            requireName();
            declaration.initializer = parser.parseExpression(end);
            // parseExpression has consumed the token behind the initializer, but read() has to see
            // it to end the declaration.
            reader.pushBack();
            break;
        case TokenKind::asWord:
            requireName();
            hasSeenAs = expectsType = true;
            break;
        case TokenKind::typeWord:
            readType(token.type);
            break;
        case TokenKind::defaultWord:
            requireName();
            if (declaration.flags.has(MemberFlag::isPrivate))
                parser.fail(Error::privateDefault);
            declaration.flags.set(MemberFlag::defaultMember);
            break;
        case TokenKind::constructorWord:
            requireName();
            declaration.flags.set(MemberFlag::constructor);
            break;
        case TokenKind::nameIndexWord:
            // The flag is kept in the array prototype, so the brackets have to come first, with no
            // type in between to replace it.
            if (!declaration.prototype.isArray())
                parser.fail(Error::syntax);
            declaration.prototype.asArray().setFlags(ArrayFlag::fromList);
            break;
        default:
            parser.fail(Error::syntax);
        }
    }

    void readType(TValueType type)
    {
        require(hasSeenAs);
        // For `a[10] as` and a type, the prototype is still the array here, which makes the
        // variable indexed. The test has to come before the type overwrites it.
        if (declaration.prototype.isArray())
            declaration.flags.set(MemberFlag::indexed);
        declaration.prototype = TValue::ofType(type, true);
        expectsType = false;
    }

    void readClassWord(std::u16string_view word)
    {
        require(expectsType);
        if (!classPosition)
            classPosition = reader.current().position;
        className.append(word);
        // Provisional as well: bindToClass replaces it once the whole path is known.
        declaration.prototype = TValue::ofType(TValueType::object, true);
    }

    void bindToClass()
    {
        const IClass* const found = parser.resolveClassName(className);
        // A path of dots alone has no classPosition, hence the fallback.
        if (!found)
            fail(Error::findingClassName, classPosition.value_or(tSourcePos()));
        // Takes the name from the class, not from the text, so different paths to one class give
        // the same prototype.
        declaration.prototype = TValue::ofObject(nullptr, true, true, found->name());
    }

    void requireName() const { require(!declaration.name.isEmpty()); }

    void require(bool condition) const
    {
        if (!condition)
            parser.fail(Error::dimSyntax);
    }

    TParser& parser;
    tTokenReader& reader;
    tDeclaration& declaration;
    const TokenKind end;

    // Stays set once `as` has been read, while expectsType is cleared again by a type word. Class
    // words and dots need expectsType, type words need hasSeenAs.
    bool hasSeenAs = false;
    bool expectsType = false;
    TString className;
    std::optional<tSourcePos> classPosition;
};

tStatement TParser::parseDim(tModifiers modifiers)
{
    TFlags<MemberFlag> flags = MemberFlag::declared;
    // The keyword is still the current token here; reading the declarations moves past it.
    flags.set(MemberFlag::constant, reader.current().kind == TokenKind::constWord);
    flags.set(MemberFlag::isPrivate, modifiers.isPrivate);
    flags.set(MemberFlag::isStatic, modifiers.isStatic);

    tStatement statement = beginStatement(StatementKind::declaration);
    statement.declarations = parseDeclarations(TokenKind::statementEnd, flags);
    if (statement.declarations.empty())
        fail(Error::syntax, statement.position);
    // A declaration's position is that of the token in front of it, so a statement with `a, b` is
    // placed at the comma.
    if (statement.declarations.size() > 1)
        statement.position = statement.declarations[1].position;
    return statement;
}

// Reads up to and including the end token, with the token in front of the first name current.
std::vector<tDeclaration> TParser::parseDeclarations(TokenKind end, TFlags<MemberFlag> flags,
                                                     TString firstName)
{
    std::vector<tDeclaration> list;
    for (bool hasMore = true; hasMore;) {
        tDeclaration declaration;
        declaration.position = reader.current().position;
        // The given name goes to the first declaration; the exchange leaves it empty for the rest.
        declaration.name = std::exchange(firstName, {});
        declaration.flags = flags;
        TDeclarationReader(*this, declaration, end).read();

        hasMore = reader.current().kind == TokenKind::comma && end != TokenKind::comma;
        // A missing name is accepted if it is all there is: `()` gives an empty list, while `(a,)`
        // and `(,a)` fail.
        if (!declaration.name.isEmpty()) {
            declareVariable(declaration);
            list.push_back(std::move(declaration));
        } else if (hasMore || !list.empty()) {
            fail(Error::dimSyntax);
        }
    }
    return list;
}

tStatement TParser::parseEnum(tModifiers modifiers)
{
    tStatement statement = beginStatement(StatementKind::declaration);
    tDeclaration& declaration = statement.declarations.emplace_back();
    declaration.position = statement.position;
    // Describes a single element; the initializer made below is the whole array.
    declaration.prototype = TValue::ofType(TValueType::int32, true);
    declaration.flags.set(MemberFlag::indexed | MemberFlag::enumerated | MemberFlag::constant);
    declaration.flags.set(MemberFlag::isPrivate, modifiers.isPrivate);

    expect(TokenKind::word, Error::syntax);
    declaration.name = reader.current().text;
    expectAcrossLines(TokenKind::openBrace, Error::missingScope);

    TArray members;
    int32_t count = 0;
    // Starting at -1 gives the first member 0: members A, B = 5 and C get 0, 5 and 6, and count
    // ends at 3. If the text ends before the closing brace, the test for a word fails.
    for (int32_t value = -1; reader.nextAcrossLines().kind != TokenKind::closeBrace; ++count) {
        if (reader.current().kind != TokenKind::word)
            fail(Error::syntax);
        const TString name = reader.current().text;
        value = parseEnumValue(value);
        // A repeated name takes the later value.
        members.insertOrAssign(name, value);
    }

    TValue initial(std::move(members));
    initial.setStrict(true);
    declaration.initializer = makeConstant(std::move(initial), statement.position);
    declaration.size = makeConstant(count, statement.position);
    declareVariable(declaration);
    return statement;
}

// Reads what follows the name of a member, up to and including the statement end.
int32_t TParser::parseEnumValue(int32_t previous)
{
    reader.accept(TokenKind::comment);
    // The unsigned sum avoids signed overflow: 2147483647 is followed by -2147483648.
    if (reader.accept(TokenKind::statementEnd))
        return static_cast<int32_t>(static_cast<uint32_t>(previous) + 1);

    expect(TokenKind::assign, Error::syntax);
    const tSourcePos assignment = reader.current().position;
    TTermPointer term = parseExpression(TokenKind::statementEnd);
    // Folding first lets `1 + 2` pass as a constant. A missing expression or one that isn't
    // constant fails at the equals sign.
    fold(term);
    if (!term || term->kind != TermKind::constant || !term->value.isDefined())
        fail(Error::syntax, assignment);
    return term->value.toInt();
}

// Makes the variable known to the text that follows.
void TParser::declareVariable(tDeclaration& declaration)
{
    fold(declaration.size);
    fold(declaration.initializer);

    // The prototype takes the place of the value, where resolveName finds the class of a variable.
    tMember variable{declaration.name, declaration.prototype, declaration.flags,
                     declaration.position};
    // A known value replaces the prototype, and hasValue lets resolveName put it in place of the
    // name. The declaration itself keeps its flags, indexed included.
    if (TValue value = constantValue(declaration); !value.isUndef()) {
        variable.value = std::move(value);
        variable.flags = variable.flags.without(MemberFlag::indexed).with(MemberFlag::hasValue);
    }
    currentScope->declare(std::move(variable));
}

} // namespace Korvane

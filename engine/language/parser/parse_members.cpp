/*
 * Reads the members that make up a class: nested classes, functions, operators, events and
 * properties. Signatures and results go through parseDeclarations, which enters each name in
 * currentScope, so a TNameScope has to be open before a signature is read and must last until the
 * body is finished. A property is read as a header, its accessor functions and a variable that
 * shares its type with the getter. Functions, events and properties are returned to the caller,
 * while a class is entered in the script and in its enclosing class directly.
 */
#include "engine/language/parser/statement_parser.h"

#include "engine/language/program/class.h"
#include "engine/language/program/script.h"

namespace Korvane {
namespace {

constexpr std::u16string_view globalClassName = u"global";
constexpr std::u16string_view accessorPrefix = u"_property_";
constexpr std::u16string_view resultName = u"result";

bool isAccessorWord(TokenKind token)
{
    return token == TokenKind::getWord || token == TokenKind::setWord;
}

bool beginsResultOfFunction(TokenKind token)
{
    return token == TokenKind::assign || token == TokenKind::asWord;
}

bool beginsResultOfProperty(TokenKind token)
{
    return beginsResultOfFunction(token) || token == TokenKind::openBracket ||
           token == TokenKind::constructorWord || token == TokenKind::defaultWord;
}

// Deep copy, needed because a term has a single owner, while a property's variable and its
// getter's result both hold the same size and initializer. Fields are copied one by one, so a
// field added to tTerm has to be added here as well. The recursion goes as deep as the term, which
// finishTerm keeps within maxSyntaxDepth.
TTermPointer copyOf(const TTermPointer& term)
{
    if (!term)
        return nullptr;
    auto copy = std::make_unique<tTerm>(term->kind, term->position);
    copy->operation = term->operation;
    copy->isConstant = term->isConstant;
    copy->isFolded = term->isFolded;
    copy->height = term->height;
    copy->name = term->name;
    copy->value = term->value;
    copy->newClass = term->newClass;
    copy->left = copyOf(term->left);
    copy->right = copyOf(term->right);
    for (const TTermPointer& item : term->items)
        copy->items.push_back(copyOf(item));
    return copy;
}

// What stands behind a property's name declares its variable as well as its getter's result.
void declareLike(tDeclaration& variable, const tDeclaration& result)
{
    variable.position = result.position;
    variable.prototype = result.prototype;
    // Flags are added to those present, so the variable keeps its own isPrivate.
    variable.flags.set(result.flags);
    variable.initializer = copyOf(result.initializer);
    variable.size = copyOf(result.size);
}

} // namespace

void TParser::parseClass(TExpClass& enclosing)
{
    const auto level = descend(blockDepth);
    const tSourcePos position = reader.current().position;
    TString name = parseMemberName();
    // Outside the global class a name carries its path: B inside A becomes "A.B".
    if (!equalsIgnoringCase(enclosing.name(), globalClassName))
        name = TString(enclosing.name()) + u'.' + name;

    IClass* base = nullptr;
    if (reader.accept(TokenKind::inheritWord)) {
        const TString path = parseClassPath();
        // A text that ends here declares no class and raises no error.
        if (reader.current().kind == TokenKind::endOfText)
            return;
        base = &findBaseClass(path, enclosing);
    }
    expectAcrossLines(TokenKind::openBrace, Error::missingScope);

    // The class exists, with its base, before its body is read, but joins the enclosing class
    // after the closing brace.
    TExpClass& declared = script.newClass(name, position);
    if (base)
        checkAdded(declared.setBaseClass(*base));
    parseClassBody(declared, position, TokenKind::closeBrace);
    enclosing.addSubClass(declared);
}

// Unlike other class paths, this one cannot begin with the enclosing class, which is incomplete.
IClass& TParser::findBaseClass(std::u16string_view path, TExpClass& enclosing) const
{
    if (path.empty())
        fail(Error::syntax);

    // The first part is sought in the global object's class and then in the enclosing class, later
    // parts only inside the class found before. For "A.B", A and its dot are removed, then B is
    // sought in A; min() covers the last part, which has no dot behind it.
    IClass* found = nullptr;
    while (!path.empty()) {
        const std::u16string_view part = path.substr(0, path.find(u'.'));
        path.remove_prefix(std::min(part.size() + 1, path.size()));

        IClass* const outer = found;
        found = (outer ? outer : global.object().getClass())->findSubClass(part);
        if (!found && !outer)
            found = enclosing.findSubClass(part);
        if (!found || !global.admitsClass(part))
            fail(Error::findingClassName);
    }
    return *found;
}

tFunction TParser::parseFunction(tModifiers modifiers)
{
    tFunction function;
    function.body.position = reader.current().position;
    function.flags.set(MethodFlag::isPrivate, modifiers.isPrivate);
    function.flags.set(MethodFlag::isStatic, modifiers.isStatic);
    function.name =
        reader.accept(TokenKind::operatorWord) ? parseOperatorName() : parseMemberName();

    // Parameters and result are declared in this scope. It covers the body too and closes on
    // return, which keeps them out of the class's own scope.
    const TNameScope scope(currentScope);
    parseSignature(function);
    expectAcrossLines(TokenKind::openBrace, Error::functionHeaderSyntax);
    parseFunctionBody(function);
    return function;
}

tFunction TParser::parseEvent(tModifiers modifiers)
{
    tFunction event;
    event.body.position = reader.current().position;
    event.flags = MethodFlag::event;
    event.flags.set(MethodFlag::isPrivate, modifiers.isPrivate);
    event.name = parseMemberName();

    // There is no body, but the parameters still need a scope that drops them at the end.
    const TNameScope scope(currentScope);
    parseSignature(event);
    return event;
}

TString TParser::parseMemberName()
{
    expect(TokenKind::word, Error::functionHeaderSyntax);
    return reader.current().text;
}

TString TParser::parseOperatorName()
{
    // The cast relies on TokenKind and Operator giving each operator the same number.
    const tToken& token = reader.next();
    return operatorMethodName(static_cast<Operator>(token.kind), token.text);
}

void TParser::parseSignature(tFunction& function)
{
    expect(TokenKind::openParenthesis, Error::functionHeaderSyntax);
    function.parameters = parseDeclarations(TokenKind::endParameterList);
    // Looks past line ends, since the result may stand on a later line than the parameters.
    const bool hasResult = beginsResultOfFunction(reader.nextAcrossLines().kind);
    reader.pushBack();
    if (hasResult)
        function.result = parseResult();
}

// The token that ends the declaration is left to be read again.
std::vector<tDeclaration> TParser::parseResult()
{
    // Passing the name in lets the text begin with `as` or `=`, which a declaration without a name
    // refuses.
    auto result =
        parseDeclarations(TokenKind::endResultDeclaration, MemberFlag::declared, resultName);
    reader.pushBack();
    return result;
}

void TParser::parseFunctionBody(tFunction& function)
{
    const TScopedValue inFunction(isInFunction, true);
    // A member without a value hides an outer constant called result, which resolveName would
    // otherwise put in place of the variable.
    currentScope->declare({resultName});
    parseBlock(function.body, TokenKind::closeBrace);
}

tProperty TParser::parseProperty(tModifiers modifiers)
{
    const tSourcePos position = reader.current().position;
    // With get or set in front of the name, the braces hold that accessor's body itself; otherwise
    // they hold the accessors, each with braces of its own.
    const TokenKind onlyAccessor = reader.next().kind;
    if (!isAccessorWord(onlyAccessor))
        reader.pushBack();

    tProperty property;
    tDeclaration& variable = property.variable;
    variable.name = parseMemberName();
    variable.flags.set(MemberFlag::isPrivate, modifiers.isPrivate);

    std::vector<tDeclaration> result;
    {
        // The result is declared in this scope, which has to close before the property's name is
        // declared in the surrounding one.
        const TNameScope header(currentScope);
        const bool hasResult = beginsResultOfProperty(reader.next().kind);
        reader.pushBack();
        if (hasResult)
            result = parseResult();

        expectAcrossLines(TokenKind::openBrace, Error::functionHeaderSyntax);
        if (isAccessorWord(onlyAccessor))
            parseAccessor(property, onlyAccessor, position);
        else
            parseAccessors(property, position);
    }

    // Has to run before the result is moved into an accessor below. With several declarations the
    // variable takes over nothing from them.
    if (result.size() == 1)
        declareLike(variable, result.front());
    if (std::optional<tFunction>& typed = property.getter ? property.getter : property.setter)
        typed->result = std::move(result);

    variable.flags.set(MemberFlag::getter, property.getter.has_value());
    variable.flags.set(property.setter ? MemberFlag::setter : MemberFlag::constant);
    currentScope->declare({variable.name, variable.prototype, variable.flags, position});
    return property;
}

void TParser::parseAccessors(tProperty& property, const tSourcePos& position)
{
    while (isAccessorWord(reader.nextAcrossLines().kind)) {
        const TokenKind accessor = reader.current().kind;
        // Either order is accepted, but a second accessor of the same kind is an error.
        if (accessor == TokenKind::setWord ? property.setter : property.getter)
            fail(Error::functionHeaderSyntax);
        expectAcrossLines(TokenKind::openBrace, Error::functionHeaderSyntax);
        parseAccessor(property, accessor, position);
    }
    if (reader.current().kind != TokenKind::closeBrace)
        fail(Error::functionHeaderSyntax);
}

void TParser::parseAccessor(tProperty& property, TokenKind word, const tSourcePos& position)
{
    const bool isSetter = word == TokenKind::setWord;
    // True for a setter in front of a getter or without one, false once a getter has been read.
    property.setterIsFirst |= isSetter && !property.getter;

    tFunction& accessor = (isSetter ? property.setter : property.getter).emplace();
    // Getter and setter share this name: a property called size gives "_property_size" for both.
    accessor.name = TString(accessorPrefix) + property.variable.name;
    accessor.flags = MethodFlag::accessor | MethodFlag::generated;
    accessor.flags.set(MethodFlag::isPrivate, property.variable.flags.has(MemberFlag::isPrivate));
    accessor.body.position = position;

    // The implied parameters hide constants of their names, as written ones do.
    const TNameScope scope(currentScope);
    currentScope->declare({u"index"});
    if (isSetter)
        currentScope->declare({u"value"});
    parseFunctionBody(accessor);
}

} // namespace Korvane

#include "engine/language/parser/statement_parser.h"

#include "engine/language/program/script.h"
#include "engine/object/registry/export_registry.h"
#include "engine/object/registry/import_registry.h"

#include <array>

namespace Korvane {
namespace {

constexpr int maxIncludeDepth = 64;

// What the token adds to the name of a file or class; nothing if it ends the name.
std::optional<TString> namePart(const tToken& token)
{
    switch (token.kind) {
    case TokenKind::word:
        return token.text;
    case TokenKind::literal:
        return token.value.toString();
    case TokenKind::dot:
        return u".";
    default:
        return std::nullopt;
    }
}

} // namespace

void TParser::parseInclude()
{
    if (!currentScope->isTopLevel())
        fail(Error::includeNotAllowed);
    const tSourcePos keyword = reader.current().position;
    const TString name = parseModuleName();
    if (includeDepth == maxIncludeDepth || !hasStack(0))
        fail(Error::openingInclude, keyword);

    if (const tErrorInfo error = compileFile(script, name, includeDepth + 1)) {
        const bool hasPosition = error.position.offset != 0 || error.position.length != 0;
        fail(error.code, hasPosition ? error.position : keyword);
    }
}

void TParser::parseImport()
{
    const tSourcePos keyword = reader.current().position;
    const Error error = TImportRegistry::instance().findClass(parseModuleName(), &global);
    if (error != Error::ok)
        fail(error, keyword);
}

void TParser::parseUsing()
{
    if (!currentScope->isTopLevel())
        fail(Error::usingNotAllowed);
    const tSourcePos keyword = reader.current().position;
    if (!global.addUsing(parseModuleName()))
        fail(Error::classNotFound, keyword);
}

// The statement holds the path of a class and the path under which it is offered. A third and a
// fourth path are ignored, and further ones are appended to these four in turn.
void TParser::parseExport()
{
    const tSourcePos keyword = reader.current().position;
    std::array<TString, 4> paths;
    size_t at = 0;
    for (bool hasWord = false; const std::optional<TString> part = namePart(reader.next());) {
        const bool isWord = reader.current().kind != TokenKind::dot;
        if (isWord && std::exchange(hasWord, true) && reader.previousKind() != TokenKind::dot)
            at = (at + 1) % paths.size();
        paths[at].append(*part);
    }
    if (paths[0].isEmpty() || paths[1].isEmpty())
        fail(Error::syntax);
    reader.pushBack();

    const Error error = TExportRegistry::instance().exportClass(paths[0], paths[1], global);
    if (error != Error::ok)
        fail(error, keyword);
}

TString TParser::parseModuleName()
{
    TString name;
    while (const std::optional<TString> part = namePart(reader.next()))
        name.append(*part);
    if (name.isEmpty())
        fail(Error::syntax);
    reader.pushBack();
    return name;
}

} // namespace Korvane

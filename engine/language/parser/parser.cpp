/*
 * Runs a parser over one text and turns the exception that ends it early into a returned error.
 * Files take the same path: the source registry is given a callback that compiles the text it has
 * loaded.
 */
#include "engine/language/parser/parser.h"

#include "engine/language/parser/statement_parser.h"
#include "engine/language/program/script.h"
#include "engine/language/source/source_registry.h"

namespace Korvane {

tErrorInfo compile(TScript& script, const TString& text)
{
    return TParser::compile(script, text, TSourceRegistry::instance().registerSource(text));
}

tErrorInfo compileFile(TScript& script, std::u16string_view name)
{
    return TParser::compileFile(script, name);
}

TParser::TParser(TScript& script, const TString& text, int32_t sourceId, int includeDepth)
    : TParserTerm(script, text, sourceId), includeDepth(includeDepth)
{}

tErrorInfo TParser::compile(TScript& script, const TString& text, int32_t sourceId,
                            int includeDepth)
{
    // Stands outside the try block because the handler for bad_alloc still asks it for a position.
    TParser parser(script, text, sourceId, includeDepth);
    try {
        // The whole text is read as the body of the global class, with the end of the text as its
        // closing token.
        parser.parseClassBody(script.globalClass(), {}, TokenKind::endOfText);
        return {};
    } catch (const tParseFailure& failure) {
        return failure.error;
    } catch (const std::bad_alloc&) {
        return {parser.reader.current().position, Error::generalRuntime};
    }
}

tErrorInfo TParser::compileFile(TScript& script, std::u16string_view name, int includeDepth)
{
    const auto compileText = [&](const TString& text, int32_t sourceId) {
        return compile(script, text, sourceId, includeDepth);
    };
    return TSourceRegistry::instance().loadFile(name, script.global(), compileText);
}

} // namespace Korvane

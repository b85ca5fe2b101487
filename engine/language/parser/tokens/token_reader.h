#pragma once

#include "engine/language/parser/tokens/token.h"

#include <unordered_map>

namespace Korvane {

// Cuts a source text into tokens. It never fails: what is nothing else is part of a word.
class tTokenReader {
public:
    tTokenReader(TString text, int32_t sourceId);

    // The answer is current(), so it changes with the next call. At the end of the text it is an
    // endOfText token every time.
    const tToken& next();
    const tToken& current() const { return token; }
    TokenKind previousKind() const { return previous; }
    // Makes next() answer the current token once more.
    void pushBack() { isPushedBack = true; }

    // Takes the next token if it is of that kind.
    bool accept(TokenKind kind);
    // The next token that is neither a statement end nor a comment.
    const tToken& nextAcrossLines();

    // Equal texts of a compilation share one string, so that names and keys made of them are often
    // found equal by their address alone.
    TString intern(std::u16string_view text);

private:
    void scan();
    void scanOperator();
    void scanComment();
    void scanString();
    void scanWord();
    void classifyWord(std::u16string_view word);
    char16_t take();
    bool atEnd() const { return static_cast<size_t>(cursor) == text.length(); }

    const TString text;
    int32_t cursor = 0;
    int32_t line = 0;

    tToken token;
    TokenKind previous = TokenKind::endOfText;
    bool isPushedBack = false;
    // The characters of a string that the text leaves open. They count as a word.
    TString openString;
    // The keys lie in the strings that they map to.
    std::unordered_map<std::u16string_view, TString> interned;
};

} // namespace Korvane

#include "engine/language/parser/tokens/token_reader.h"

#include "engine/language/parser/tokens/keywords.h"
#include "engine/language/parser/tokens/number_literal.h"

#include <array>

namespace Korvane {
namespace {

enum class Character : uint8_t { wordPart, blank, statementEnd, symbol, quote, comment };

constexpr auto asciiCharacters = [] {
    std::array<Character, 0x80> characters{};
    const auto classify = [&](std::string_view units, Character character) {
        for (const char unit : units)
            characters[unit] = character;
    };
    classify(" \t\r", Character::blank);
    classify(";\n", Character::statementEnd);
    classify("!$%&()*+,-./:<=>?[]^{|}~", Character::symbol);
    classify("\"'", Character::quote);
    classify("#", Character::comment);
    return characters;
}();

Character characterOf(char16_t unit)
{
    return unit < asciiCharacters.size() ? asciiCharacters[unit] : Character::wordPart;
}

bool isOperatorPair(char16_t first, char16_t second)
{
    using namespace std::literals;
    if (second == u'=')
        return u"+-*/^=<>!|&"sv.find(first) != std::u16string_view::npos;
    if (second == first)
        return u"+-<>|&"sv.find(first) != std::u16string_view::npos;
    return first == u'<' && second == u'>';
}

// There are no other escapes: "\t" is the letter t.
char16_t unescape(char16_t unit)
{
    return unit == u'n' ? u'\n' : unit == u'r' ? u'\r' : unit;
}

} // namespace

tTokenReader::tTokenReader(TString text, int32_t sourceId) : text(std::move(text))
{
    token.position.sourceId = sourceId;
}

const tToken& tTokenReader::next()
{
    previous = token.kind;
    if (!std::exchange(isPushedBack, false))
        scan();
    return token;
}

bool tTokenReader::accept(TokenKind kind)
{
    isPushedBack = next().kind != kind;
    return !isPushedBack;
}

const tToken& tTokenReader::nextAcrossLines()
{
    do
        next();
    while (token.kind == TokenKind::statementEnd || token.kind == TokenKind::comment);
    return token;
}

// The scanning functions may look at the zero unit behind the text.
void tTokenReader::scan()
{
    while (characterOf(text[cursor]) == Character::blank)
        ++cursor;

    token.kind = TokenKind::endOfText;
    token.text = {};
    token.position.offset = cursor;
    token.position.line = line;
    if (!atEnd()) {
        switch (characterOf(text[cursor])) {
        case Character::statementEnd:
            token.kind = TokenKind::statementEnd;
            take();
            break;
        case Character::symbol:
            scanOperator();
            break;
        case Character::comment:
            scanComment();
            break;
        case Character::quote:
            scanString();
            break;
        default:
            scanWord();
        }
    }
    token.position.length = cursor - token.position.offset;
}

void tTokenReader::scanOperator()
{
    const char16_t first = take();
    if (!isOperatorPair(first, text[cursor])) {
        token.kind = static_cast<TokenKind>(first);
        return;
    }
    const char16_t second = take();
    token.kind = first == u'!' ? TokenKind::notEqual : static_cast<TokenKind>(first << 8 | second);
}

void tTokenReader::scanComment()
{
    token.kind = TokenKind::comment;
    while (!atEnd() && text[cursor] != u'\r' && text[cursor] != u'\n')
        ++cursor;
}

void tTokenReader::scanString()
{
    const char16_t quote = take();
    TString content;
    while (!atEnd()) {
        const char16_t unit = take();
        if (unit == quote) {
            token.kind = TokenKind::literal;
            token.value = intern(content);
            return;
        }
        if (unit != u'\\' || quote != u'"')
            content.append(unit);
        else if (!atEnd())
            content.append(unescape(take()));
    }

    ++token.position.offset;
    openString = std::move(content);
    if (!openString.isEmpty())
        classifyWord(openString);
}

void tTokenReader::scanWord()
{
    const int32_t start = cursor;
    while (isAsciiDigit(text[cursor]))
        ++cursor;
    if (cursor > start && text[cursor] == u'.')
        ++cursor;
    while (!atEnd() && characterOf(text[cursor]) == Character::wordPart)
        ++cursor;
    classifyWord(text.view().substr(start, cursor - start));
}

void tTokenReader::classifyWord(std::u16string_view word)
{
    if (const tKeyword* keyword = findKeyword(word)) {
        token.kind = keyword->kind;
        token.type = keyword->type;
        token.text = word;
    } else if (TValue number = numberLiteral(word); !number.isUndef()) {
        token.kind = TokenKind::literal;
        token.value = std::move(number);
    } else {
        token.kind = TokenKind::word;
        token.text = word;
    }
}

TString tTokenReader::intern(std::u16string_view text)
{
    if (const auto found = interned.find(text); found != interned.end())
        return found->second;
    const TString shared(text);
    interned.emplace(shared.view(), shared);
    return shared;
}

char16_t tTokenReader::take()
{
    const char16_t unit = text[cursor++];
    if (unit == u'\n')
        ++line;
    return unit;
}

} // namespace Korvane

#include "engine/language/parser/tokens/keywords.h"

#include <algorithm>
#include <array>

namespace Korvane {
namespace {

constexpr tKeyword keywords[] = {
    {u"abs", TokenKind::abs},
    {u"acos", TokenKind::acos},
    {u"and", TokenKind::bitAnd},
    {u"array", TokenKind::typeWord, TValueType::array},
    {u"as", TokenKind::asWord},
    {u"asin", TokenKind::asin},
    {u"atan", TokenKind::atan},
    {u"band", TokenKind::bitAnd},
    {u"base", TokenKind::baseWord},
    {u"bool", TokenKind::typeWord, TValueType::boolean},
    {u"bor", TokenKind::bitOr},
    {u"break", TokenKind::breakWord},
    {u"buffer", TokenKind::typeWord, TValueType::buffer},
    {u"case", TokenKind::caseWord},
    {u"class", TokenKind::classWord},
    {u"const", TokenKind::constWord},
    {u"constructor", TokenKind::constructorWord},
    {u"cos", TokenKind::cos},
    {u"date", TokenKind::typeWord, TValueType::date},
    {u"default", TokenKind::defaultWord},
    {u"dim", TokenKind::dimWord},
    {u"do", TokenKind::doWord},
    {u"else", TokenKind::elseWord},
    {u"elseif", TokenKind::elseIfWord},
    {u"enum", TokenKind::enumWord},
    {u"event", TokenKind::eventWord},
    {u"export", TokenKind::exportWord},
    {u"false", TokenKind::falseWord},
    {u"float", TokenKind::typeWord, TValueType::real},
    {u"for", TokenKind::forWord},
    {u"foreach", TokenKind::forEachWord},
    {u"function", TokenKind::functionWord},
    {u"get", TokenKind::getWord},
    {u"if", TokenKind::ifWord},
    {u"import", TokenKind::importWord},
    {u"include", TokenKind::includeWord},
    {u"inherit", TokenKind::inheritWord},
    {u"int", TokenKind::typeWord, TValueType::int32},
    {u"int64", TokenKind::typeWord, TValueType::int64},
    {u"nameindex", TokenKind::nameIndexWord},
    {u"new", TokenKind::newWord},
    {u"object", TokenKind::typeWord, TValueType::object},
    {u"operator", TokenKind::operatorWord},
    {u"or", TokenKind::bitOr},
    {u"private", TokenKind::privateWord},
    {u"property", TokenKind::propertyWord},
    {u"return", TokenKind::returnWord},
    {u"set", TokenKind::setWord},
    {u"sin", TokenKind::sin},
    {u"sqr", TokenKind::sqr},
    {u"static", TokenKind::staticWord},
    {u"string", TokenKind::typeWord, TValueType::string},
    {u"switch", TokenKind::switchWord},
    {u"tan", TokenKind::tan},
    {u"this", TokenKind::thisWord},
    {u"true", TokenKind::trueWord},
    {u"uint", TokenKind::typeWord, TValueType::uint32},
    {u"undef", TokenKind::typeWord, TValueType::undef},
    {u"using", TokenKind::usingWord},
    {u"var", TokenKind::dimWord},
    {u"while", TokenKind::whileWord},
    {u"xor", TokenKind::bitXor},
};
static_assert(std::ranges::is_sorted(keywords, {}, &tKeyword::text));

// Where the keywords with each first letter begin, and at last where they all end.
constexpr auto firstWithLetter = [] {
    std::array<const tKeyword*, 'z' - 'a' + 2> first{};
    for (size_t letter = 0; letter < first.size(); ++letter) {
        first[letter] = std::ranges::partition_point(keywords, [letter](const tKeyword& keyword) {
            return keyword.text.front() < 'a' + letter;
        });
    }
    return first;
}();

} // namespace

const tKeyword* findKeyword(std::u16string_view word)
{
    if (word.empty() || !isAsciiLetter(word.front()))
        return nullptr;
    const size_t letter = toAsciiLower(word.front()) - 'a';
    for (auto keyword = firstWithLetter[letter]; keyword != firstWithLetter[letter + 1];
         ++keyword) {
        if (equalsIgnoringCase(keyword->text, word))
            return keyword;
    }
    return nullptr;
}

} // namespace Korvane

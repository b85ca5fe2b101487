#pragma once

#include "engine/core/value/value.h"
#include "engine/object/model/error.h"

namespace Korvane {

// An operator's number is made of its characters, as that of an Operator is.
enum class TokenKind : int32_t {
    endOfText = 0,
    word = 1,
    literal = 2,
    comment = 3,
    // A line feed or ";".
    statementEnd = 4,

    logicalNot = '!',
    dollar = '$',
    mod = '%',
    bitAnd = '&',
    openParenthesis = '(',
    closeParenthesis = ')',
    mul = '*',
    plus = '+',
    comma = ',',
    minus = '-',
    dot = '.',
    div = '/',
    colon = ':',
    less = '<',
    assign = '=',
    greater = '>',
    question = '?',
    openBracket = '[',
    closeBracket = ']',
    pow = '^',
    openBrace = '{',
    bitOr = '|',
    closeBrace = '}',
    bitNot = '~',

    logicalAnd = '&' << 8 | '&',
    bitAndAssign = '&' << 8 | '=',
    mulAssign = '*' << 8 | '=',
    increment = '+' << 8 | '+',
    plusAssign = '+' << 8 | '=',
    decrement = '-' << 8 | '-',
    minusAssign = '-' << 8 | '=',
    divAssign = '/' << 8 | '=',
    shiftLeft = '<' << 8 | '<',
    lessEqual = '<' << 8 | '=',
    notEqual = '<' << 8 | '>',
    equal = '=' << 8 | '=',
    greaterEqual = '>' << 8 | '=',
    shiftRight = '>' << 8 | '>',
    powAssign = '^' << 8 | '=',
    bitOrAssign = '|' << 8 | '=',
    logicalOr = '|' << 8 | '|',

    bitXor = 0x10000,
    sqr,
    abs,
    sin,
    cos,
    tan,
    asin,
    acos,
    atan,
    // The name of a type, such as `int`.
    typeWord,
    asWord,
    baseWord,
    breakWord,
    caseWord,
    classWord,
    constWord,
    constructorWord,
    defaultWord,
    dimWord,
    doWord,
    elseWord,
    elseIfWord,
    enumWord,
    eventWord,
    exportWord,
    falseWord,
    forWord,
    forEachWord,
    functionWord,
    getWord,
    ifWord,
    importWord,
    includeWord,
    inheritWord,
    nameIndexWord,
    newWord,
    operatorWord,
    privateWord,
    propertyWord,
    returnWord,
    setWord,
    staticWord,
    switchWord,
    thisWord,
    trueWord,
    usingWord,
    whileWord,

    // No token is of these kinds. They say where a term or a declaration ends: at "," or ")", and
    // at a statement end or "{".
    endParameterList,
    endResultDeclaration,
};

struct tToken {
    TokenKind kind = TokenKind::endOfText;
    // What a typeWord names.
    TValueType type = TValueType::undef;
    // The spelling of a word or keyword, for as long as the reader lives.
    std::u16string_view text = {};
    // That of a literal.
    TValue value = {};
    tSourcePos position = {};
};

} // namespace Korvane

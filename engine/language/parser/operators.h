#pragma once

#include "engine/language/parser/tokens/token.h"
#include "engine/language/syntax/syntax.h"

namespace Korvane {

// How tightly an operator binds, from the loosest up.
enum class Priority : uint8_t {
    none,
    assignment,
    list,
    condition,
    logicalOr,
    logicalAnd,
    comparison,
    bitOr,
    bitAnd,
    shift,
    sum,
    product,
    power,
    remainder,
    // The math words, "~" and "!".
    prefix,
    increment,
    negation,
    member,
};

// What a token means when it follows an operand.
struct tInfix {
    // None for a token that is no operator there.
    Priority priority = Priority::none;
    TermKind kind = TermKind::constant;
    TermKind operation = TermKind::plus;
};

tInfix infixOf(TokenKind token);

// What a token means in front of an operand.
struct tPrefix {
    Priority priority;
    TermKind kind;
};

std::optional<tPrefix> prefixOf(TokenKind token);

} // namespace Korvane

#include "engine/language/parser/operators.h"

namespace Korvane {

tInfix infixOf(TokenKind token)
{
    switch (token) {
    case TokenKind::assign:
        return {Priority::assignment, TermKind::assign};
    case TokenKind::plusAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::plus};
    case TokenKind::minusAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::minus};
    case TokenKind::mulAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::mul};
    case TokenKind::divAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::div};
    case TokenKind::powAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::pow};
    case TokenKind::bitOrAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::bitOr};
    case TokenKind::bitAndAssign:
        return {Priority::assignment, TermKind::compoundAssign, TermKind::bitAnd};
    case TokenKind::comma:
        return {Priority::list, TermKind::list};
    case TokenKind::question:
        return {Priority::condition, TermKind::condition};
    case TokenKind::logicalOr:
        return {Priority::logicalOr, TermKind::logicalOr};
    case TokenKind::logicalAnd:
        return {Priority::logicalAnd, TermKind::logicalAnd};
    case TokenKind::equal:
        return {Priority::comparison, TermKind::equal};
    case TokenKind::notEqual:
        return {Priority::comparison, TermKind::notEqual};
    case TokenKind::less:
        return {Priority::comparison, TermKind::less};
    case TokenKind::greater:
        return {Priority::comparison, TermKind::greater};
    case TokenKind::lessEqual:
        return {Priority::comparison, TermKind::lessEqual};
    case TokenKind::greaterEqual:
        return {Priority::comparison, TermKind::greaterEqual};
    case TokenKind::bitOr:
        return {Priority::bitOr, TermKind::bitOr};
    case TokenKind::bitXor:
        return {Priority::bitOr, TermKind::bitXor};
    case TokenKind::bitAnd:
        return {Priority::bitAnd, TermKind::bitAnd};
    case TokenKind::shiftLeft:
        return {Priority::shift, TermKind::shiftLeft};
    case TokenKind::shiftRight:
        return {Priority::shift, TermKind::shiftRight};
    case TokenKind::plus:
        return {Priority::sum, TermKind::plus};
    case TokenKind::minus:
        return {Priority::sum, TermKind::minus};
    case TokenKind::mul:
        return {Priority::product, TermKind::mul};
    case TokenKind::div:
        return {Priority::product, TermKind::div};
    case TokenKind::pow:
        return {Priority::power, TermKind::pow};
    case TokenKind::mod:
        return {Priority::remainder, TermKind::mod};
    case TokenKind::increment:
        return {Priority::increment, TermKind::postIncrement};
    case TokenKind::decrement:
        return {Priority::increment, TermKind::postDecrement};
    case TokenKind::dot:
        return {Priority::member, TermKind::member};
    default:
        return {};
    }
}

std::optional<tPrefix> prefixOf(TokenKind token)
{
    switch (token) {
    case TokenKind::sqr:
        return tPrefix{Priority::prefix, TermKind::sqr};
    case TokenKind::abs:
        return tPrefix{Priority::prefix, TermKind::abs};
    case TokenKind::sin:
        return tPrefix{Priority::prefix, TermKind::sin};
    case TokenKind::cos:
        return tPrefix{Priority::prefix, TermKind::cos};
    case TokenKind::tan:
        return tPrefix{Priority::prefix, TermKind::tan};
    case TokenKind::asin:
        return tPrefix{Priority::prefix, TermKind::asin};
    case TokenKind::acos:
        return tPrefix{Priority::prefix, TermKind::acos};
    case TokenKind::atan:
        return tPrefix{Priority::prefix, TermKind::atan};
    case TokenKind::bitNot:
        return tPrefix{Priority::prefix, TermKind::bitNot};
    case TokenKind::logicalNot:
        return tPrefix{Priority::prefix, TermKind::logicalNot};
    case TokenKind::increment:
        return tPrefix{Priority::increment, TermKind::preIncrement};
    case TokenKind::decrement:
        return tPrefix{Priority::increment, TermKind::preDecrement};
    case TokenKind::minus:
        return tPrefix{Priority::negation, TermKind::negate};
    default:
        return std::nullopt;
    }
}

} // namespace Korvane

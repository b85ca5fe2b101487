#pragma once

#include <cstdint>

// What an object can be asked to do in place of a value. The codes are the operators' characters,
// and hosts see them in the names of operator methods.
enum class Operator : int32_t {
    logicalNot = '!',
    mod = '%',
    bitAnd = '&',
    mul = '*',
    plus = '+',
    minus = '-',
    div = '/',
    less = '<',
    assign = '=',
    pow = '^',
    bitOr = '|',
    bitNot = '~',
    inc = '+' << 8 | '+',
    dec = '-' << 8 | '-',
    shiftLeft = '<' << 8 | '<',
    equal = '=' << 8 | '=',
    shiftRight = '>' << 8 | '>',
    array = 'a' << 8 | 'r',
    cast = 'c' << 8 | 'a',
    truth = 'l' << 8 | 't',
    negate = 'u' << 8 | 'm',
    bitXor = 'x' << 8 | 'o',
};

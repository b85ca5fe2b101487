#pragma once

#include "engine/language/parser/tokens/token.h"

namespace Korvane {

struct tKeyword {
    std::u16string_view text;
    TokenKind kind;
    TValueType type = TValueType::undef;
};

// Ignores the case of letters. Null for any other word.
const tKeyword* findKeyword(std::u16string_view word);

} // namespace Korvane

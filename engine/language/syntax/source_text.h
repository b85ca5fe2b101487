#pragma once

#include "engine/language/syntax/syntax.h"

// How member listings show declarations. Operators have no text, so `f(a = b + 1)` is listed as
// "(a as undef = )".
namespace Korvane {

TString toSource(const tTerm& term);
// Such as "private const a[4] as int = 0".
TString toSource(const tDeclaration& declaration);

// The function as its class lists it, with a text such as "static (a as int) result as string".
tMemberDecl memberDecl(const tFunction& function);

} // namespace Korvane

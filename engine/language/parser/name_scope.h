#pragma once

#include "engine/language/syntax/declarations.h"

namespace Korvane {

class IClass;
class TExpClass;
class TScript;

// The names that are visible at a point of the text. While one exists it is the parser's current
// scope; the one that it has replaced encloses it.
class TNameScope {
public:
    // That of a block, inside the current scope.
    explicit TNameScope(TNameScope*& current);
    // That of a class body, which sees its base classes and the globals, but no enclosing class.
    TNameScope(TNameScope*& current, TExpClass& body, TExpClass& globalClass);
    TNameScope(const TNameScope&) = delete;
    TNameScope& operator=(const TNameScope&) = delete;
    ~TNameScope() { current = outer; }

    // The innermost class.
    TExpClass& currentClass() const { return owner; }
    bool isClassBody() const { return !locals; }
    bool isTopLevel() const { return isClassBody() && &owner == &globalClass; }

    void declare(tMember variable);
    std::optional<tMember> find(std::u16string_view name) const;

private:
    std::optional<tMember> findMember(std::u16string_view name) const;

    TNameScope*& current;
    TNameScope* const outer;
    TExpClass& owner;
    TExpClass& globalClass;
    std::optional<TDeclarations> locals;
};

} // namespace Korvane
